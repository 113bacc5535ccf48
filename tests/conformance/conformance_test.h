#pragma once
// The fixture of every conformance case: the back end under test and a fresh substitute
// client on it, ended after the case.
#include "backend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

namespace kavro::conformance {

class ConformanceTest : public ::testing::Test {
protected:
    void SetUp() override { client = backend.startClient(); }
    void TearDown() override { client.reset(); }

    std::string ansi(std::u16string_view text) const { return backend.toAnsi(text); }
    std::u16string text(std::string_view ansiBytes) const { return backend.decoder().fromAnsi(ansiBytes); }

    Backend &backend = CurrentBackend();
    platform::Desktop &desktop = backend.desktop();
    std::unique_ptr<ImClientDriver> client;
};

// For readable failures: UTF-16 shown as UTF-8.
std::string Utf8(std::u16string_view text);

} // namespace kavro::conformance
