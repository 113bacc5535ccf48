/*
 * Reads the eight version strings of a program file from its bytes alone. It tries an ELF note
 * first and otherwise a Windows PE version resource. Bytes wraps the buffer with bounds-checked
 * reads, so every parsing step on truncated or inconsistent data ends in nullopt or an empty view
 * instead of reading past the end. For PE, openPe finds the resource directory and section table,
 * versionResource walks type, name and language down to the data, parseBlock builds the block
 * tree, and readPeVersion reads the strings under the table its first translation names. For ELF,
 * elfNote scans note sections, then note segments, and readElfVersion splits the note's zero-ended
 * name and value pairs.
 */
#include "updater/file_version.h"

#include <QFile>

#include <cstdint>
#include <optional>
#include <vector>

namespace kavro::updater {

namespace {

// Bounds-checked little- or big-endian reads from the file's bytes: a truncated or
// hostile file gives nullopt, never a read past the end.
class Bytes
{
public:
    // Holds only a view, so the bytes must outlive this object and every slice taken from it.
    explicit Bytes(QByteArrayView data, bool bigEndian = false)
        : data_(data), bigEndian_(bigEndian) {}

    qsizetype size() const { return data_.size(); }
    bool has(std::uint64_t offset, std::uint64_t length) const
    {
        const auto size = std::uint64_t(data_.size());
        // Offset is tested first so that size - offset cannot underflow, and the test is written
        // as a subtraction so that offset + length cannot wrap around for huge values taken from
        // the file.
        return offset <= size && length <= size - offset;
    }
    std::optional<std::uint64_t> read(std::uint64_t offset, int length) const
    {
        if (!has(offset, std::uint64_t(length)))
            return std::nullopt;
        std::uint64_t value = 0;
        for (int i = 0; i < length; ++i) {
            // Example: the stored bytes 34 12 read little-endian with length 2 take index 1 (0x12)
            // first, then index 0 (0x34), giving 0x1234; big-endian takes the bytes in stored
            // order instead.
            const auto byte = std::uint64_t(std::uint8_t(data_[qsizetype(offset) + (bigEndian_ ? i : length - 1 - i)]));
            value = (value << 8) | byte;
        }
        return value;
    }
    std::optional<std::uint32_t> u16(std::uint64_t offset) const { return narrow(read(offset, 2)); }
    std::optional<std::uint32_t> u32(std::uint64_t offset) const { return narrow(read(offset, 4)); }
    std::optional<std::uint64_t> u64(std::uint64_t offset) const { return read(offset, 8); }
    QByteArrayView slice(std::uint64_t offset, std::uint64_t length) const
    {
        if (!has(offset, length))
            return {};
        return data_.sliced(qsizetype(offset), qsizetype(length));
    }

private:
    // Only reads of at most 4 bytes pass through here, so the cast loses nothing.
    static std::optional<std::uint32_t> narrow(std::optional<std::uint64_t> v)
    {
        if (!v)
            return std::nullopt;
        return std::uint32_t(*v);
    }

    QByteArrayView data_;
    bool bigEndian_;
};

// Rounds up to a multiple of 4: align4(5) is 8 and align4(8) stays 8.
constexpr std::uint64_t align4(std::uint64_t n)
{
    return (n + 3) & ~std::uint64_t(3);
}

// --- Windows version resource ------------------------------------------------------

constexpr std::uint32_t kResourceTypeVersion = 16;
constexpr int kMaxDepth = 8;

// The fields of one 40-byte section header; only rawSize bounds the offset lookups.
struct Section {
    std::uint32_t virtualAddress = 0;
    std::uint32_t virtualSize = 0;
    std::uint32_t rawSize = 0;
    std::uint32_t rawOffset = 0;
};

struct PeImage {
    Bytes bytes;
    std::vector<Section> sections;

    // File offset of an address inside the loaded image.
    std::optional<std::uint64_t> offsetOf(std::uint32_t rva, std::uint32_t length) const
    {
        for (const Section &s : sections) {
            // Only what the file itself holds counts.
            if (rva >= s.virtualAddress && std::uint64_t(rva) - s.virtualAddress + length <= s.rawSize) {
                const std::uint64_t offset = std::uint64_t(s.rawOffset) + (rva - s.virtualAddress);
                if (bytes.has(offset, length))
                    return offset;
            }
        }
        return std::nullopt;
    }
};

// Returns the section table and passes the resource directory's address and size out through the
// reference parameters. Any wrong signature or unreadable field gives nullopt.
std::optional<PeImage> openPe(QByteArrayView data, std::uint32_t &resourceRva, std::uint32_t &resourceSize)
{
    Bytes b(data);
    if (b.u16(0) != 0x5a4d) // "MZ"
        return std::nullopt;
    const auto peOffset = b.u32(0x3c);
    if (!peOffset || b.u32(*peOffset) != 0x00004550) // "PE\0\0"
        return std::nullopt;
    // The COFF header follows the 4-byte signature: the section count is at +2, the optional
    // header size at +16, and the optional header itself at +20.
    const std::uint64_t coff = std::uint64_t(*peOffset) + 4;
    const auto sectionCount = b.u16(coff + 2);
    const auto optionalSize = b.u16(coff + 16);
    if (!sectionCount || !optionalSize)
        return std::nullopt;
    const std::uint64_t optional = coff + 20;
    const auto magic = b.u16(optional);
    std::uint64_t directoryCountAt = 0;
    // 0x10b is the 32-bit optional header and 0x20b the 64-bit one. The number of data directories
    // sits at a different offset in each.
    if (magic == 0x10b)
        directoryCountAt = optional + 92;
    else if (magic == 0x20b)
        directoryCountAt = optional + 108;
    else
        return std::nullopt;
    const auto directoryCount = b.u32(directoryCountAt);
    // The resource table is the third data directory (index 2), so at least three must be
    // declared. Each entry is 8 bytes, an address then a size, hence the + 2 * 8.
    if (!directoryCount || *directoryCount < 3)
        return std::nullopt;
    const std::uint64_t resourceEntry = directoryCountAt + 4 + 2 * 8;
    // The resource entry must also lie within the optional header size that the header itself
    // declares.
    if (resourceEntry + 8 > optional + *optionalSize)
        return std::nullopt;
    const auto rva = b.u32(resourceEntry);
    const auto size = b.u32(resourceEntry + 4);
    if (!rva || !size || *rva == 0)
        return std::nullopt;
    resourceRva = *rva;
    resourceSize = *size;

    PeImage image{b, {}};
    // The section table starts right after the optional header. One unreadable entry rejects the
    // whole image.
    const std::uint64_t table = optional + *optionalSize;
    for (std::uint32_t i = 0; i < *sectionCount; ++i) {
        const std::uint64_t at = table + std::uint64_t(i) * 40;
        const auto vsize = b.u32(at + 8), va = b.u32(at + 12), rsize = b.u32(at + 16), roff = b.u32(at + 20);
        if (!vsize || !va || !rsize || !roff)
            return std::nullopt;
        image.sections.push_back({*va, *vsize, *rsize, *roff});
    }
    return image;
}

// The version resource's bytes: type 16, its first name, its first language.
QByteArrayView versionResource(QByteArrayView data)
{
    std::uint32_t resourceRva = 0, resourceSize = 0;
    const std::optional<PeImage> image = openPe(data, resourceRva, resourceSize);
    if (!image)
        return {};
    // The root directory header is 16 bytes and must map into the file.
    const auto base = image->offsetOf(resourceRva, 16);
    if (!base)
        return {};
    const Bytes &b = image->bytes;

    // Returns the entry's OffsetToData, for the entry with this id, or the first one.
    auto entry = [&](std::uint64_t directory, std::optional<std::uint32_t> id) -> std::optional<std::uint32_t> {
        // A directory header holds the named-entry count at +12 and the id-entry count at +14. Its
        // 8-byte entries follow at +16, named ones first.
        const auto named = b.u16(directory + 12), ids = b.u16(directory + 14);
        if (!named || !ids)
            return std::nullopt;
        const std::uint32_t count = *named + *ids;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint64_t at = directory + 16 + std::uint64_t(i) * 8;
            const auto name = b.u32(at), target = b.u32(at + 4);
            if (!name || !target)
                return std::nullopt;
            // With an id, only entries whose name field has the high bit clear (a number, not a
            // name string) can match. Without one, the first entry is taken whatever it holds.
            if (!id || (!(*name & 0x80000000u) && *name == *id))
                return *target;
        }
        return std::nullopt;
    };
    // A subdirectory's offset inside the resource data.
    auto subdirectory = [&](std::optional<std::uint32_t> target) -> std::optional<std::uint64_t> {
        // A set high bit marks a subdirectory. The low 31 bits are an offset from the resource
        // directory's start, and that offset must fit both the declared resource size and the
        // file.
        if (!target || !(*target & 0x80000000u))
            return std::nullopt;
        const std::uint32_t offset = *target & 0x7fffffffu;
        if (offset + std::uint64_t(16) > resourceSize || !b.has(*base + offset, 16))
            return std::nullopt;
        return *base + offset;
    };

    // Three levels: the type (16), then its first name, then that name's first language.
    const auto names = subdirectory(entry(*base, kResourceTypeVersion));
    if (!names)
        return {};
    const auto languages = subdirectory(entry(*names, std::nullopt));
    if (!languages)
        return {};
    const auto leaf = entry(*languages, std::nullopt);
    // The leaf must be a data entry (high bit clear) whose 16-byte record lies inside the
    // resource. The record holds the data's image address, then its size.
    if (!leaf || (*leaf & 0x80000000u) || *leaf + std::uint64_t(16) > resourceSize)
        return {};
    const auto dataRva = b.u32(*base + *leaf), dataSize = b.u32(*base + *leaf + 4);
    if (!dataRva || !dataSize || *dataSize == 0)
        return {};
    // The data address is an image address, not an offset from base, so it goes through the
    // sections again.
    const auto dataOffset = image->offsetOf(*dataRva, *dataSize);
    if (!dataOffset)
        return {};
    return b.slice(*dataOffset, *dataSize);
}

// One block of the version data: a length, a value, a key and children.
struct Block {
    QString key;
    QByteArrayView value;  // from the value's start to the block's end when it is text
    // The raw count from the header: characters for a text value, bytes otherwise.
    std::uint32_t valueLength = 0;
    bool text = false;
    std::vector<Block> children;
};

// Layout: total length, value length, type (1 is text), a zero-ended UTF-16 key, padding to 4
// counted from the block start, the value, padding, then child blocks up to the block's end. Gives
// nullopt when the header, key or value does not fit before end.
std::optional<Block> parseBlock(const Bytes &b, std::uint64_t at, std::uint64_t end, int depth)
{
    const auto length = b.u16(at), valueLength = b.u16(at + 2), type = b.u16(at + 4);
    // A length below 6 cannot hold the header itself. The minimum also makes the child loop always
    // move forward.
    if (!length || !valueLength || !type || *length < 6 || at + *length > end)
        return std::nullopt;
    const std::uint64_t blockEnd = at + *length;
    Block block;
    block.text = *type == 1;
    block.valueLength = *valueLength;
    std::uint64_t p = at + 6;
    for (;;) {
        const auto c = b.u16(p);
        // The key and its closing zero must both lie inside the block.
        if (!c || p + 2 > blockEnd)
            return std::nullopt;
        p += 2;
        if (*c == 0)
            break;
        block.key.append(QChar(char16_t(*c)));
    }
    // Example: a block at 0 with an 11-character key ends the key at 6 + 24 = 30, and alignment
    // moves the value to 32.
    p = at + align4(p - at);
    if (p > blockEnd)
        return std::nullopt;
    // A text value's length is counted in characters and is not always right; the
    // reader takes it up to its first zero character, as the platform's callers do.
    const std::uint64_t valueBytes = block.text ? std::min<std::uint64_t>(blockEnd - p, std::uint64_t(*valueLength) * 2)
                                                : std::uint64_t(*valueLength);
    if (p + valueBytes > blockEnd)
        return std::nullopt;
    // A text value is kept to the block's end. textValue stops at the first zero, so an
    // understated length still yields the whole string.
    block.value = b.slice(p, block.text ? blockEnd - p : valueBytes);
    // The depth cap bounds recursion on deeply nested data. A block at the cap keeps its value but
    // gets no children.
    if (depth >= kMaxDepth)
        return block;
    p = at + align4(p + valueBytes - at);
    // Needs room for a 6-byte header. Parsing stops at the first child that does not parse, and
    // the children before it are kept.
    while (p + 6 <= blockEnd) {
        std::optional<Block> child = parseBlock(b, p, blockEnd, depth + 1);
        if (!child)
            break;
        // This read cannot be empty, because parseBlock just read the same length at p.
        const std::uint64_t childLength = *b.u16(p);
        block.children.push_back(std::move(*child));
        // The next child starts at the 4-aligned end of this one.
        p = at + align4(p + childLength - at);
    }
    return block;
}

const Block *childNamed(const Block &parent, QStringView key)
{
    for (const Block &child : parent.children) {
        // Keys are matched without regard to letter case, and the first match wins.
        if (child.key.compare(key, Qt::CaseInsensitive) == 0)
            return &child;
    }
    return nullptr;
}

QString textValue(QByteArrayView value)
{
    QString out;
    for (qsizetype i = 0; i + 1 < value.size(); i += 2) {
        // Decodes little-endian UTF-16 up to the first zero character; an odd trailing byte is
        // dropped.
        const char16_t c = char16_t(std::uint8_t(value[i]) | (std::uint8_t(value[i + 1]) << 8));
        if (c == 0)
            break;
        out.append(QChar(c));
    }
    return out;
}

int readPeVersion(QByteArrayView data, VersionRecord &record)
{
    const QByteArrayView resource = versionResource(data);
    if (resource.isEmpty())
        return kVersionIncomplete;
    const Bytes b(resource);
    const std::optional<Block> root = parseBlock(b, 0, std::uint64_t(resource.size()), 0);
    if (!root)
        return kVersionIncomplete;

    // Translation holds pairs of 16-bit language and code page values; only the first pair is
    // used.
    const Block *vars = childNamed(*root, u"VarFileInfo");
    const Block *translation = vars ? childNamed(*vars, u"Translation") : nullptr;
    if (!translation || translation->value.size() < 4)
        return kVersionIncomplete;
    const Bytes t(translation->value);
    // Both reads succeed because the value was just checked to hold at least 4 bytes.
    const std::uint32_t language = *t.u16(0), codePage = *t.u16(2);
    // Example: language 0x0409 and code page 0x04b0 give the table key "040904B0", eight
    // upper-case hex digits.
    const QString key = QStringLiteral("%1").arg((language << 16) | codePage, 8, 16, QLatin1Char('0')).toUpper();

    const Block *strings = childNamed(*root, u"StringFileInfo");
    const Block *table = strings ? childNamed(*strings, key) : nullptr;
    // Stops at the first missing string, leaving the later ones empty, as the header promises.
    for (std::size_t i = 0; i < kVersionNames.size(); ++i) {
        const Block *value = table ? childNamed(*table, QStringView(kVersionNames[i])) : nullptr;
        if (!value)
            return kVersionIncomplete;
        record.values[i] = textValue(value->value);
    }
    return kVersionComplete;
}

// --- ELF note ------------------------------------------------------------------------

constexpr std::uint32_t kNoteType = 0x4b56;
// Compared including its closing zero byte, so sizeof gives the name size a matching note must
// declare.
constexpr char kNoteOwner[] = "Kavro";
constexpr std::uint32_t kSectionNote = 7;
constexpr std::uint32_t kSegmentNote = 4;

// The note's strings from one note area, or nothing when it holds no Kavro note.
std::optional<QByteArrayView> findNote(const Bytes &b, std::uint64_t offset, std::uint64_t size, std::uint64_t alignment)
{
    if (!b.has(offset, size))
        return std::nullopt;
    // Note fields are padded to 8 bytes in an area aligned to 8, and to 4 otherwise.
    const std::uint64_t step = alignment == 8 ? 8 : 4;
    auto pad = [step](std::uint64_t n) { return (n + step - 1) & ~(step - 1); };
    std::uint64_t p = offset;
    const std::uint64_t end = offset + size;
    // Each note has a 12-byte header (name size, description size, type), then the name and the
    // description, each padded. The reads below cannot fail, because the whole area passed has()
    // and p + 12 <= end.
    while (p + 12 <= end) {
        const std::uint32_t nameSize = *b.u32(p), descSize = *b.u32(p + 4), type = *b.u32(p + 8);
        const std::uint64_t name = p + 12;
        const std::uint64_t desc = name + pad(nameSize);
        // A description running past the area ends the search in this area.
        if (desc > end || std::uint64_t(descSize) > end - desc)
            return std::nullopt;
        // A note matches only when the type, the exact name size and the name bytes all match.
        if (type == kNoteType && nameSize == sizeof kNoteOwner
            && b.slice(name, nameSize) == QByteArrayView(kNoteOwner, sizeof kNoteOwner))
            return b.slice(desc, descSize);
        p = desc + pad(descSize);
    }
    return std::nullopt;
}

std::optional<QByteArrayView> elfNote(QByteArrayView data)
{
    if (!data.startsWith("\x7f" "ELF") || data.size() < 16)
        return std::nullopt;
    // Identification byte 4 selects the 32- or 64-bit layout, and a value of 2 in byte 5 selects
    // big-endian reads.
    const bool wide = data[4] == 2;
    if (!wide && data[4] != 1)
        return std::nullopt;
    const Bytes b(data, data[5] == 2);
    // Offsets and sizes are 4 or 8 bytes wide depending on the class.
    auto word = [&](std::uint64_t at) { return wide ? b.u64(at) : b.read(at, 4); };

    // Sections first (they name every note), then the loaded note segments of a file
    // whose section table was stripped.
    const auto shoff = word(wide ? 0x28 : 0x20);
    const auto shentsize = b.u16(wide ? 0x3a : 0x2e), shnum = b.u16(wide ? 0x3c : 0x30);
    // The entry size must cover every field read. An unreadable entry stops the section scan, and
    // the search goes on to the segments.
    if (shoff && shentsize && shnum && *shoff != 0 && *shentsize >= (wide ? 64u : 40u)) {
        for (std::uint32_t i = 0; i < *shnum; ++i) {
            const std::uint64_t at = *shoff + std::uint64_t(i) * *shentsize;
            const auto type = b.u32(at + 4);
            const auto offset = word(at + (wide ? 0x18 : 0x10));
            const auto size = word(at + (wide ? 0x20 : 0x14));
            const auto align = word(at + (wide ? 0x30 : 0x20));
            if (!type || !offset || !size || !align)
                break;
            if (*type == kSectionNote) {
                if (auto note = findNote(b, *offset, *size, *align))
                    return note;
            }
        }
    }
    const auto phoff = word(wide ? 0x20 : 0x1c);
    const auto phentsize = b.u16(wide ? 0x36 : 0x2a), phnum = b.u16(wide ? 0x38 : 0x2c);
    // Same scan over the program headers, for files whose section table is gone or holds no
    // matching note.
    if (phoff && phentsize && phnum && *phoff != 0 && *phentsize >= (wide ? 56u : 32u)) {
        for (std::uint32_t i = 0; i < *phnum; ++i) {
            const std::uint64_t at = *phoff + std::uint64_t(i) * *phentsize;
            const auto type = b.u32(at);
            const auto offset = word(at + (wide ? 0x08 : 0x04));
            const auto size = word(at + (wide ? 0x20 : 0x10));
            const auto align = word(at + (wide ? 0x30 : 0x1c));
            if (!type || !offset || !size || !align)
                break;
            if (*type == kSegmentNote) {
                if (auto note = findNote(b, *offset, *size, *align))
                    return note;
            }
        }
    }
    return std::nullopt;
}

int readElfVersion(QByteArrayView note, VersionRecord &record)
{
    // Name and value pairs, each ending in a zero byte (the last value may end the note).
    QList<QByteArrayView> parts;
    qsizetype start = 0;
    while (start < note.size()) {
        // Example: "FileVersion\0001.2\0" splits into "FileVersion" and "1.2". A final zero adds
        // no empty part, because start then reaches the size.
        qsizetype zero = note.indexOf('\0', start);
        if (zero < 0)
            zero = note.size();
        parts.append(note.sliced(start, zero - start));
        start = zero + 1;
    }
    for (std::size_t i = 0; i < kVersionNames.size(); ++i) {
        // The names are ASCII, so their Latin-1 bytes compare directly with the note's bytes.
        const QByteArray name = QString::fromUtf16(kVersionNames[i]).toLatin1();
        bool found = false;
        // Names sit at even positions. A trailing name with no value is ignored.
        for (qsizetype k = 0; k + 1 < parts.size(); k += 2) {
            if (parts[k] == name) {
                record.values[i] = QString::fromUtf8(parts[k + 1]);
                found = true;
                break;
            }
        }
        if (!found)
            return kVersionIncomplete;
    }
    return kVersionComplete;
}

} // namespace

int ReadFileVersion(QByteArrayView bytes, VersionRecord &record)
{
    // Reset so that a failed read leaves no strings from an earlier call.
    record = VersionRecord{};
    // ELF is tried first. Anything else goes to the PE reader, which returns incomplete for data
    // that is not a PE file.
    if (const std::optional<QByteArrayView> note = elfNote(bytes))
        return readElfVersion(*note, record);
    return readPeVersion(bytes, record);
}

int ReadFileVersion(const QString &path, VersionRecord &record)
{
    record = VersionRecord{};
    QFile file(path);
    // An unopenable or empty file gives incomplete without parsing.
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return kVersionIncomplete;
    // Mapped, not read: only the few pages the headers and the version data lie on are
    // touched.
    uchar *mapped = file.map(0, file.size());
    // When mapping fails, the whole file is read instead.
    if (!mapped)
        return ReadFileVersion(QByteArrayView(file.readAll()), record);
    // The views point into the mapping and are used only while parsing. The record receives
    // QString copies, so unmapping afterwards leaves it valid.
    const int result = ReadFileVersion(QByteArrayView(reinterpret_cast<const char *>(mapped), file.size()), record);
    file.unmap(mapped);
    return result;
}

QString ProductVersionOf(const QString &path)
{
    VersionRecord record;
    // An incomplete record gives empty even if ProductVersion itself was found.
    if (ReadFileVersion(path, record) != kVersionComplete)
        return {};
    return record.productVersion();
}

} // namespace kavro::updater
