/*
 * Turns IPv4 and IPv6 text into one 16-byte form, with IPv4 held as the mapped ::ffff:a.b.c.d, so
 * that addresses, networks and keys compare alike whichever family they came in. parseNetwork
 * builds Network values from operator text. clientAddress parses the peer and walks the forwarding
 * header from its right end while the current address lies in one of those networks. throttleKey
 * narrows an address to the key that failures are counted under. Every result goes back to text
 * through addressText.
 */
#include "client_address.h"

#include <arpa/inet.h>

#include <charconv>
#include <cstring>

namespace kavro::server {

namespace {

using Bytes = std::array<unsigned char, 16>;

// An IPv4 prefix is stored with the 96 leading bits of the mapped form added, so "/8" becomes 104
// and contains() needs no special case for IPv4.
constexpr int kMappedPrefix = 96;

// The first twelve bytes of ::ffff:0:0/96 are ten zero bytes and then two 0xFF.
bool isMapped(const Bytes &b)
{
    static constexpr unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    return std::memcmp(b.data(), kMapped, sizeof kMapped) == 0;
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

} // namespace

std::optional<Bytes> parseAddress(std::string_view text)
{
    text = trim(text);
    // INET6_ADDRSTRLEN (46) counts the terminating NUL, so a text this long cannot be an address;
    // it is refused before it is copied.
    if (text.empty() || text.size() >= INET6_ADDRSTRLEN)
        return std::nullopt;
    const std::string s(text);
    Bytes out{};
    unsigned char v4[4];
    if (inet_pton(AF_INET, s.c_str(), v4) == 1) {
        out[10] = out[11] = 0xFF;
        std::memcpy(out.data() + 12, v4, 4);
        return out;
    }
    if (inet_pton(AF_INET6, s.c_str(), out.data()) == 1)
        return out;
    return std::nullopt;
}

std::string addressText(const Bytes &address)
{
    char buffer[INET6_ADDRSTRLEN] = {};
    // A mapped address always prints as dotted IPv4, whether it arrived as IPv4 or IPv6 text.
    if (isMapped(address))
        inet_ntop(AF_INET, address.data() + 12, buffer, sizeof buffer);
    else
        inet_ntop(AF_INET6, address.data(), buffer, sizeof buffer);
    return buffer;
}

bool Network::contains(const Bytes &address) const
{
    // Whole bytes are compared first, then the top bits of the next byte. For prefix 20: bytes 0
    // and 1, then byte 2 under mask 0xF0. Prefix 128 gives full 16 and rest 0, so it returns
    // before indexing byte 16.
    const int full = prefix / 8;
    if (std::memcmp(bytes.data(), address.data(), size_t(full)) != 0)
        return false;
    const int rest = prefix % 8;
    if (rest == 0)
        return true;
    const auto mask = static_cast<unsigned char>(0xFF << (8 - rest));
    return (bytes[size_t(full)] & mask) == (address[size_t(full)] & mask);
}

std::optional<Network> parseNetwork(std::string_view text)
{
    text = trim(text);
    const size_t slash = text.find('/');
    const auto address = parseAddress(text.substr(0, slash));
    if (!address)
        return std::nullopt;
    Network network;
    network.bytes = *address;
    const bool v4 = isMapped(*address) && text.substr(0, slash).find(':') == std::string_view::npos;
    const int width = v4 ? 32 : 128;
    int prefix = width;
    if (slash != std::string_view::npos) {
        const std::string_view digits = text.substr(slash + 1);
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), prefix);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || prefix < 0
            || prefix > width)
            return std::nullopt;
    }
    network.prefix = v4 ? kMappedPrefix + prefix : prefix;
    // Bits beyond the prefix do not matter; clear them so equal networks compare equal.
    for (int bit = network.prefix; bit < 128; ++bit)
        network.bytes[size_t(bit / 8)] &= static_cast<unsigned char>(~(0x80 >> (bit % 8)));
    return network;
}

std::string clientAddress(std::string_view peer, std::string_view forwardedFor,
                          const std::vector<Network> &trustedProxies)
{
    const auto peerBytes = parseAddress(peer);
    // A peer that does not parse is returned as it was given, and the header is never looked at.
    if (!peerBytes)
        return std::string(peer);
    auto trusted = [&](const Bytes &b) {
        for (const Network &n : trustedProxies) {
            if (n.contains(b))
                return true;
        }
        return false;
    };
    Bytes client = *peerBytes;
    while (trusted(client) && !forwardedFor.empty()) {
        const size_t comma = forwardedFor.rfind(',');
        const std::string_view hop = comma == std::string_view::npos ? forwardedFor : forwardedFor.substr(comma + 1);
        forwardedFor = comma == std::string_view::npos ? std::string_view() : forwardedFor.substr(0, comma);
        const auto hopBytes = parseAddress(hop);
        // A hop that is no address: the trusted proxy before it is the last thing known.
        if (!hopBytes)
            break;
        client = *hopBytes;
    }
    return addressText(client);
}

std::string throttleKey(std::string_view address)
{
    // A text that is no address is its own key. For IPv6 the low eight bytes are zeroed and "/64"
    // is added, so 2001:db8::1 and 2001:db8::2 both give "2001:db8::/64"; IPv4 keeps all four
    // bytes.
    auto bytes = parseAddress(address);
    if (!bytes)
        return std::string(address);
    if (!isMapped(*bytes))
        std::memset(bytes->data() + 8, 0, 8);
    return addressText(*bytes) + (isMapped(*bytes) ? "" : "/64");
}

} // namespace kavro::server
