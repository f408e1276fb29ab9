#pragma once

#include <gtest/gtest.h>

#include <Rocket/Core.h>

#include "MemoryFileInterface.h"
#include "RecordingRenderInterface.h"
#include "RecordingSystemInterface.h"

// The library started with recording interfaces and one 800 × 600 context "test".
class RocketFixture : public ::testing::Test {
protected:
    static constexpr const char* fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    void SetUp() override;
    void TearDown() override;

    // Loads rml as "doc.rml" (shown), updates the context and returns the document.
    Rocket::Core::ElementDocument* Load(const std::string& rml);
    // A document of the given body and style sheet.
    Rocket::Core::ElementDocument* LoadBody(const std::string& rcss, const std::string& body);
    void LoadFont();
    Rocket::Core::Element* Get(const char* id);
    void Frame();

    RecordingRenderInterface render;
    RecordingSystemInterface system;
    MemoryFileInterface files;
    Rocket::Core::Context* context = nullptr;
    Rocket::Core::ElementDocument* document = nullptr;
};
