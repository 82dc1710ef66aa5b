/*
 * Makes a small set of X.509 certificates with OpenSSL for TLS tests. The constructor generates
 * three P-256 keys, lets makeCert build and sign a root, two leaves under it and one self-signed
 * leaf, and stores each with its key as PEM text. A step that fails leaves the affected pairs
 * empty, which valid() reports. The OpenSSL objects are gone when the constructor ends; only
 * strings remain.
 */
#include "platform/testing/TestCertificates.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace platform::testing {

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
    void operator()(X509* c) const { X509_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

// Builds one extension from OpenSSL's text syntax and appends it. X509_add_ext stores a copy, so
// the local one is freed either way.
bool addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_nconf_nid(nullptr, &ctx, nid, value);
    if (!ext) return false;
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// A certificate for key, signed by issuerKey under issuerCert (itself when issuerCert is null).
Cert makeCert(EVP_PKEY* key, const char* commonName, long serial, X509* issuerCert, EVP_PKEY* issuerKey,
              const char* altNames, bool authority) {
    Cert cert(X509_new());
    if (!cert) return nullptr;
    X509* c = cert.get();
    // Versions count from zero: 2 means X.509 v3, which extensions require.
    X509_set_version(c, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c), serial);
    // Valid from an hour ago until seven days from now, so a peer whose clock runs slightly behind
    // still accepts it.
    X509_gmtime_adj(X509_getm_notBefore(c), -3600);
    X509_gmtime_adj(X509_getm_notAfter(c), 7L * 24 * 3600);
    X509_set_pubkey(c, key);
    X509_NAME* name = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Railvane tests"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName),
                               -1, -1, 0);
    // For a self-signed certificate the issuer is c itself, so its subject name must be complete
    // before it is copied as issuer name.
    X509* issuer = issuerCert ? issuerCert : c;
    X509_set_issuer_name(c, X509_get_subject_name(issuer));
    // The order matters when self-signed: the authority key id is taken from the issuer's subject
    // key id, which must exist by then. That id in turn hashes the public key set above.
    bool ok = addExtension(c, issuer, NID_subject_key_identifier, "hash") &&
              addExtension(c, issuer, NID_authority_key_identifier, "keyid:always");
    if (authority) {
        ok = ok && addExtension(c, issuer, NID_basic_constraints, "critical,CA:TRUE") &&
             addExtension(c, issuer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        ok = ok && addExtension(c, issuer, NID_basic_constraints, "critical,CA:FALSE") &&
             addExtension(c, issuer, NID_key_usage, "critical,digitalSignature,keyEncipherment") &&
             addExtension(c, issuer, NID_ext_key_usage, "serverAuth") &&
             addExtension(c, issuer, NID_subject_alt_name, altNames);
    }
    // Signing comes last because the signature covers all fields and extensions. X509_sign returns
    // the signature's size, so success is a positive number, not just 1.
    if (!ok || X509_sign(c, issuerKey, EVP_sha256()) <= 0) return nullptr;
    return cert;
}

std::string bioText(BIO* bio) {
    char* data = nullptr;
    // data points into the BIO's own memory, so the text is copied out before toPem frees the BIO.
    const long n = BIO_get_mem_data(bio, &data);
    return n > 0 ? std::string(data, size_t(n)) : std::string();
}

TestCertificate toPem(X509* cert, EVP_PKEY* key) {
    TestCertificate out;
    if (!cert || !key) return out;
    BIO* c = BIO_new(BIO_s_mem());
    BIO* k = BIO_new(BIO_s_mem());
    // Both texts are filled in or neither is.
    if (c && k && PEM_write_bio_X509(c, cert) == 1 &&
        PEM_write_bio_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr) == 1) {
        out.certPem = bioText(c);
        out.keyPem = bioText(k);
    }
    BIO_free(c);
    BIO_free(k);
    return out;
}

}  // namespace

const TestAuthority& TestAuthority::shared() {
    // Initialised once, even when several threads ask first at the same time.
    static const TestAuthority authority;
    return authority;
}

TestAuthority::TestAuthority() {
    // EC keys: quick to make, even under the sanitizers.
    Key caKey(EVP_EC_gen("P-256"));
    // This key serves both leaves signed by the authority, which differ in name and serial.
    Key leafKey(EVP_EC_gen("P-256"));
    Key strangerKey(EVP_EC_gen("P-256"));
    if (!caKey || !leafKey || !strangerKey) return;
    const char* loopbackNames = "IP:127.0.0.1,IP:::1,DNS:localhost";
    Cert ca = makeCert(caKey.get(), "Railvane Test Authority", 1, nullptr, caKey.get(), nullptr, true);
    if (!ca) return;
    Cert loopback = makeCert(leafKey.get(), "127.0.0.1", 2, ca.get(), caKey.get(), loopbackNames, false);
    Cert other =
        makeCert(leafKey.get(), "elsewhere.test", 3, ca.get(), caKey.get(), "DNS:elsewhere.test", false);
    Cert stranger =
        makeCert(strangerKey.get(), "127.0.0.1", 4, nullptr, strangerKey.get(), loopbackNames, false);
    _ca = toPem(ca.get(), caKey.get());
    _loopback = toPem(loopback.get(), leafKey.get());
    _otherName = toPem(other.get(), leafKey.get());
    _selfSigned = toPem(stranger.get(), strangerKey.get());
}

}  // namespace platform::testing
