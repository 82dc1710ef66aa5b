#pragma once
#include <string>

namespace platform::testing {

// A certificate and its private key, both PEM.
struct TestCertificate {
    std::string certPem;
    std::string keyPem;
    bool valid() const { return !certPem.empty() && !keyPem.empty(); }
};

// Certificates made at run time for the TLS loopback server, so no key is ever kept in the tree:
// one test authority for the process, and leaf certificates it signs (or that nobody signs).
class TestAuthority {
public:
    // Made on first use, kept for the process.
    static const TestAuthority& shared();

    // The authority's certificate: what a client is pointed at to trust the leaves below.
    const std::string& pem() const { return _ca.certPem; }
    bool valid() const {
        return _ca.valid() && _loopback.valid() && _otherName.valid() && _selfSigned.valid();
    }

    // Signed by the authority for 127.0.0.1, ::1 and localhost.
    const TestCertificate& loopback() const { return _loopback; }
    // Signed by the authority, but for another host name only.
    const TestCertificate& otherName() const { return _otherName; }
    // For 127.0.0.1 and localhost, but signed by nobody the client trusts.
    const TestCertificate& selfSigned() const { return _selfSigned; }

private:
    TestAuthority();
    TestCertificate _ca, _loopback, _otherName, _selfSigned;
};

}  // namespace platform::testing
