/*
 * Makes a fresh P-256 key and a certificate valid from an hour ago until a day ahead, with CN and
 * an IP subject alternative name of 127.0.0.1. The certificate is issued by itself and signed with
 * SHA-256, and both it and the key are written as PEM. Returns false when key or certificate
 * creation, the extension, signing, or writing or closing either file fails.
 */
#include "tls_cert.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>

namespace kavro::server::test {

bool writeSelfSignedCertificate(const std::filesystem::path &certFile, const std::filesystem::path &keyFile)
{
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
    if (!key || !cert)
        return false;
    // Version value 2 means X.509 v3, which the subjectAltName extension needs.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME *name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("127.0.0.1"), -1,
                               -1, 0);
    X509_set_issuer_name(cert.get(), name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // Issuer and subject are the same certificate, which makes the extension context self-signed.
    X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
    X509_EXTENSION *san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1");
    if (!san)
        return false;
    X509_add_ext(cert.get(), san, -1);
    X509_EXTENSION_free(san);
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0)
        return false;

    bool ok = false;
    if (FILE *f = std::fopen(certFile.c_str(), "wb")) {
        ok = PEM_write_X509(f, cert.get()) == 1;
        ok = std::fclose(f) == 0 && ok;
    }
    // The key is written even when the certificate write failed; ok stays false in that case.
    if (FILE *f = std::fopen(keyFile.c_str(), "wb")) {
        ok = PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1 && ok;
        ok = std::fclose(f) == 0 && ok;
    } else {
        ok = false;
    }
    return ok;
}

} // namespace kavro::server::test
