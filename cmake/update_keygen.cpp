// Run once at configure time: makes the Ed25519 key pair a build folder signs its own
// update lists with. Writes the public and the secret key as hex, the secret one
// readable by its owner only.
#include <sodium.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>

namespace {

bool writeHex(const char *path, const unsigned char *bytes, std::size_t size, bool secret)
{
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.resize(size * 2);
    hex += '\n';
    if (secret)
        umask(077);
    std::FILE *file = std::fopen(path, "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(hex.data(), 1, hex.size(), file) == hex.size();
    return std::fclose(file) == 0 && ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3 || sodium_init() < 0)
        return 1;
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(publicKey, secretKey);
    const bool ok = writeHex(argv[2], secretKey, sizeof secretKey, true)
        && writeHex(argv[1], publicKey, sizeof publicKey, false);
    sodium_memzero(secretKey, sizeof secretKey);
    return ok ? 0 : 1;
}
