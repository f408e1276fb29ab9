/*
 * Runs the GUI library without a real window, renderer or disk. Each test gets a freshly
 * initialised library, a 1024 x 768 context and its own recording interfaces, and shuts all of it
 * down afterwards.
 */
#pragma once

#include <gtest/gtest.h>

#include <Rocket/Core.h>

#include "MemoryFileInterface.h"
#include "RecordingRenderInterface.h"
#include "RecordingSystemInterface.h"

// The GUI library with recording interfaces and the program's context "main".
class GuiFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The interfaces have to be in place before Initialise and the context use them.
        Rocket::Core::SetRenderInterface(&render);
        Rocket::Core::SetSystemInterface(&system);
        Rocket::Core::SetFileInterface(&files);
        ASSERT_TRUE(Rocket::Core::Initialise());
        context = Rocket::Core::CreateContext("main", {1024, 768});
        ASSERT_NE(context, nullptr);
    }
    void TearDown() override
    {
        // The context is null when SetUp stopped early. It goes before Shutdown, and the
        // interfaces are detached last since they die with the fixture.
        if (context)
            context->RemoveReference();
        Rocket::Core::Shutdown();
        Rocket::Core::SetRenderInterface(nullptr);
        Rocket::Core::SetSystemInterface(nullptr);
        Rocket::Core::SetFileInterface(nullptr);
    }
    Rocket::Core::ElementDocument* load(const std::string& path, const std::string& rml)
    {
        files.Add(path, rml);
        Rocket::Core::ElementDocument* document = context->LoadDocument(path);
        if (document) {
            document->Show();
            // Gives up the loader's reference; the context keeps the document, so callers must not
            // release the result.
            document->RemoveReference();
            context->Update();
        }
        return document;
    }
    std::string text(Rocket::Core::ElementDocument* document, const char* id)
    {
        Rocket::Core::Element* element = document->GetElementById(id);
        // The marker tells an absent element from an empty one.
        return element ? std::string(element->GetInnerRML()) : std::string("<missing>");
    }

    RecordingRenderInterface render;
    RecordingSystemInterface system;
    MemoryFileInterface files;
    Rocket::Core::Context* context = nullptr;
};
