/*
 * Starts the library afresh for each test, loads documents from memory and runs frames, with the
 * recorders as its view of the outside.
 */
#include "RocketFixture.h"

using namespace Rocket::Core;

void RocketFixture::SetUp()
{
    // The interfaces must be in place before Initialise, which uses them.
    SetRenderInterface(&render);
    SetSystemInterface(&system);
    SetFileInterface(&files);
    ASSERT_TRUE(Initialise());
    context = CreateContext("test", {800, 600});
    ASSERT_NE(context, nullptr);
}

void RocketFixture::TearDown()
{
    // The context has to go before Shutdown, while the library and its interfaces still work.
    if (context) context->RemoveReference();
    context = nullptr;
    Shutdown();
    SetRenderInterface(nullptr);
    SetSystemInterface(nullptr);
    SetFileInterface(nullptr);
}

ElementDocument* RocketFixture::Load(const std::string& rml)
{
    files.Add("doc.rml", rml);
    document = context->LoadDocument("doc.rml");
    if (document) {
        document->Show();
        // The context holds its own reference, so the returned pointer stays valid until the
        // document is unloaded.
        document->RemoveReference();
        context->Update();
    }
    return document;
}

ElementDocument* RocketFixture::LoadBody(const std::string& rcss, const std::string& body)
{
    return Load("<rml><head><style>" + rcss + "</style></head><body>" + body + "</body></rml>");
}

void RocketFixture::LoadFont()
{
    ASSERT_TRUE(files.AddFromDisk(fontPath));
    ASSERT_TRUE(FontDatabase::LoadFontFace(fontPath));
}

Element* RocketFixture::Get(const char* id)
{
    Element* e = document ? document->GetElementById(id) : nullptr;
    EXPECT_NE(e, nullptr) << id;
    return e;
}

void RocketFixture::Frame()
{
    context->Update();
    // Clearing between Update and Render leaves only this frame's draws.
    render.Clear();
    context->Render();
}
