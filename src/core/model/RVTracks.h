#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ParsedTable.h"
#include "core/StringExtension.h"
#include "core/model/RVTrack.h"

class BlockWriter;

class RVTracks {
public:
    using TrackList = std::vector<std::shared_ptr<RVTrack>>;

    static RVTracks* instance;

    RVTracks();
    ~RVTracks();
    RVTracks(const RVTracks&) = delete;
    RVTracks& operator=(const RVTracks&) = delete;

    // Empty when no resources are available or the text is not found; the table then has no
    // tracks.
    std::optional<std::string> trackFile;
    TrackList _tracks;

    static TrackList& tracks();
    static std::shared_ptr<RVTrack> trackWithID(int trackID);
    // The same track without a share of it, for checks and reads that keep no hold of it.
    static RVTrack* findTrack(int trackID);
    static TrackList tracksWithCityID(int cityID);
    static std::shared_ptr<RVTrack> trackBetweenCities(int cityAID, int cityBID);
    static bool cityOnRRTrack(int cityID, int ownerID);
    static int UnlockedCount();

    static std::optional<TrackList> Parse(const Block& block);
    static void Adopt(TrackList tracks);
    static bool FromBlock(const Block& block);
    static std::string ToBlock();
    static void WriteBlock(BlockWriter& out);

    // The rows of a tracks table text, parsed once for the model and the start-up check alike.
    static const ParsedTable<RVTrack::Row>& Table(const std::string& text);

private:
    TrackList parseTable() const;
};
