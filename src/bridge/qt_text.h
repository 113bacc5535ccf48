#pragma once
// Between the program's text (QString) and the core's code-page bytes, through the one
// converter of the program (web/codepage). Inside the bridge library only.
#include "bridge/core/ansi_codec.h"

#include <QString>

#include <string>

namespace kavro::bridge {

std::string ToAnsiBytes(const QString &text);
QString FromAnsiBytes(const std::string &bytes);
// The converter above as the core's decoder.
const core::AnsiDecoder &ProgramDecoder();

} // namespace kavro::bridge
