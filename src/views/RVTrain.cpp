/*
 * Builds the picture of a train from its record: the engine, then a car for each car of every job.
 * trainLength is the running total that says where the next car goes; addCar and remCar adjust it
 * together with the cars list, and realignCars works it out again once a job's cars are gone.
 */
#include "views/RVTrain.h"

#include <algorithm>

#include "core/model/RVTrainInfo.h"
#include "ui/KWSoundManager.h"
#include "views/RVCar.h"
#include "views/RVEngine.h"

RVTrain::RVTrain(std::shared_ptr<RVTrainInfo> info)
    : trainInfo(info ? std::move(info) : std::make_shared<RVTrainInfo>()) {
    // The engine works on the train's own record, and keeps the train alive through it.
    std::shared_ptr<RVEngineInfo> record(trainInfo, &trainInfo->engineInfo);
    engine = std::make_shared<RVEngine>(record, true, trainInfo->trainID);
    engine->addImg();
    trainLength = engine->engineLength;
    addChild(engine);
    for (const auto& job : trainInfo->jobs) {
        if (!job) continue;
        for (int i = 0; i < job->numCars; ++i) addCar(std::make_shared<RVCar>(job, i));
    }
}

RVTrain::~RVTrain() = default;

void RVTrain::addCar(const std::shared_ptr<RVCar>& car) {
    cars.push_back(car);
    car->addImg();
    car->addPassengers();
    car->setPosition(-trainLength, 0);
    trainLength += car->chassisWidth();
    addChild(car);
}

void RVTrain::remCar(const std::shared_ptr<RVCar>& car) {
    auto it = std::find(cars.begin(), cars.end(), car);
    if (it == cars.end()) return;
    car->removeFromParent();
    trainLength -= car->chassisWidth();
    car->remImg();
    car->remPassengers();
    cars.erase(it);
}

void RVTrain::addCarInfo(const std::shared_ptr<RVJobInfo>& job) {
    if (!job) return;
    KWSoundManager::PlaySound("carAdd");
    for (int i = 0; i < job->numCars; ++i) addCar(std::make_shared<RVCar>(job, i));
}

void RVTrain::remCarInfo(const std::shared_ptr<RVJobInfo>& job) {
    KWSoundManager::PlaySound("carRemove");
    // The matches are collected first because remCar erases from cars, which would invalidate a
    // loop still walking that list.
    std::vector<std::shared_ptr<RVCar>> ofJob;
    for (const auto& car : cars)
        if (car->carInfo == job) ofJob.push_back(car);
    for (const auto& car : ofJob) remCar(car);
    realignCars();
}

void RVTrain::realignCars() {
    const float engineLength = engine ? engine->engineLength : 0;
    trainLength = engineLength;
    for (size_t i = 0; i < cars.size(); ++i) {
        // With an engine 100 long and cars 40 wide, the cars land at -100, -140 and -180, the same
        // places addCar gives them, and trainLength ends at 220.
        cars[i]->setX(-engineLength - cars[i]->chassisWidth() * float(i));
        trainLength += cars[i]->chassisWidth();
    }
}

void RVTrain::onRemovedFromStage() {
    // Every screen builds its own train: one taken off forgets its cars.
    cars.clear();
    Container::onRemovedFromStage();
}
