#pragma once
// A self-signed certificate for 127.0.0.1, made with OpenSSL for the https tests.
#include <filesystem>

namespace kavro::server::test {

// Writes cert.pem and key.pem into dir; false when OpenSSL failed.
bool writeSelfSignedCertificate(const std::filesystem::path &certFile, const std::filesystem::path &keyFile);

} // namespace kavro::server::test
