#pragma once
// One character of a text in code page 936, for the conversion and the encoders that
// walk a text character by character. Not exported: callers outside use codepage.h.
#include <QStringView>

namespace kavro::web::detail {

struct AnsiChar {
    char bytes[2];
    qsizetype size;  // 1, or 2 for a lead and a trail byte
    qsizetype units; // UTF-16 units it stands for: 2 for a surrogate pair
};

// The character that starts at text[i] (i < text.size()).
AnsiChar ansiCharAt(QStringView text, qsizetype i);

} // namespace kavro::web::detail
