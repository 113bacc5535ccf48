#pragma once
// The tagged-section store every reader and writer of the phrase file goes through.
// The file is a lead-in followed by sections, each preceded by CR LF:
//   <Class> CR LF  lines  </Class>            (the unnamed section of a tag)
//   <Listbox name="E(id)"> CR LF  lines  </Listbox>
// where every line ends with CR LF and every value is encoded with EncodeText. Each call
// reads the file, and each write replaces it whole. The store keeps no state.
//
// A damaged file may hold a section without its closing tag (cut off) or a tag twice.
// Readers and writers then agree on one section: the first whole one with that opening
// tag, else the first cut-off one, whose lines end where the next section's tag begins.
// A write changes only its own section: every byte of the others stays as it was.
#include "files/file_bytes.h"
#include "files/text_codec.h"

#include <QByteArrayView>
#include <QString>

namespace kavro::phrases::Xml {

using files::DecodeText;
using files::EncodeText;
using files::ReadFileBytes;
using files::WriteFileBytes;

// The content lines of a section, joined by CR LF, without a leading or trailing line
// break; empty for an empty or missing section.
//  - tag and attribute given: the section opened by <tag attribute="E(value)">;
//  - tag given, attribute empty: the unnamed section <tag>;
//  - tag, attribute and value all empty: the whole file text.
QString ReadItem(const QString &path, const QString &tag, const QString &attribute, const QString &value);

// Creates or replaces the section <tag name="E(name)"> (or <tag> when name is empty) with
// the given lines, each already followed by CR LF. A cut-off section is replaced and
// closed where it stands. A missing section is appended at the end, after closing the
// section the file ends in when that one was cut off (unless readers take an earlier
// cut-off copy of it: closed, the last copy would take that one's place). Blank lines
// collapse in the written section only. Returns whether the file was written; an empty tag writes nothing, and neither
// does a file whose old content could not be read (it would be lost).
bool WriteItem(const QString &path, const QString &tag, const QString &name, const QString &value);
// WriteItem with the lines already in the code page (how the lists save a whole section
// without converting it twice).
bool WriteSection(const QString &path, const QString &tag, const QString &name, QByteArrayView lines);

// Removes the named section (a cut-off one up to the next section's tag); its neighbours
// are joined by one CR LF. Nothing happens when tag or name is empty or the section is not
// in the file. Returns whether it was removed.
bool DeleteItem(const QString &path, const QString &tag, const QString &name);

} // namespace kavro::phrases::Xml
