/*
 * Runs command strings through DocumentManager as if an element of an open document had been
 * clicked, and checks which commands reach that document's handler. The handler writes each
 * command to a journal shared by the whole process, and adds "deleted" when it is destroyed. SetUp
 * registers a new handler, opens the document and empties the journal, so a test sees only what it
 * caused itself.
 */
#include <vector>

#include "GuiFixture.h"

#include "app/DocumentManager.h"

namespace {

// Handlers are process-wide and outlive a test: they log into this.
std::vector<std::string>& journal()
{
    // Built at the first call, so it exists before any handler that is given its address.
    static std::vector<std::string> lines;
    return lines;
}

class RecordingHandler : public EventHandler {
public:
    explicit RecordingHandler(std::vector<std::string>* log)
        : log(log)
    {}
    ~RecordingHandler() override { log->push_back("deleted"); }
    void HandleCommand(Rocket::Core::Event& event, const Rocket::Core::String& command) override
    {
        log->push_back(command);
        event.StopPropagation();
    }
    // Not owned; it has to outlive the handler, whose destructor still writes to it.
    std::vector<std::string>* log;
};

class DocumentManagerTest : public GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        files.Add("data/gui/recorded.rml",
                  "<rml><head><title>Recorded</title></head>"
                  "<body id=\"recorded\"><div id=\"title\">x</div><div id=\"target\"/></body></rml>");
        files.Add("data/gui/plain.rml", "<rml><body id=\"plain\"><div id=\"target\"/></body></rml>");
        DocumentManager::AddHandler("recorded", new RecordingHandler(&journal()));
        ASSERT_TRUE(DocumentManager::OpenDocument("recorded"));
        // Registering the handler deletes the one an earlier test left behind, which logs
        // "deleted"; that entry must not count for this test.
        journal().clear();
    }
    void run(const std::string& value)
    {
        Rocket::Core::Element* target = context->GetDocument("recorded")->GetElementById("target");
        Rocket::Core::Event event(target, "click", {}, true);
        // A plain "close" carries no name and takes its document from this event.
        event.SetCurrentElement(target);
        DocumentManager::RunCommands(event, value);
    }
    std::vector<std::string>& commands = journal();
};

} // namespace

TEST_F(DocumentManagerTest, OpenDocumentShowsItAndWritesTheTitle)
{
    Rocket::Core::ElementDocument* document = context->GetDocument("recorded");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(text(document, "title"), "Recorded");
    EXPECT_FALSE(DocumentManager::OpenDocument("missing"));
}

TEST_F(DocumentManagerTest, CommandsAreSplitAndHandedOver)
{
    struct Case {
        const char* value;
        std::vector<std::string> expected;
        // clang-format off
    } cases[] = {
        {"new 19; pass", {"new 19", "pass"}},
        {"  new 9  ", {"new 9"}},
        {"new 9;;pass", {"new 9"}},         // an empty command stops the rest
        {";pass", {}},
        {"pass;", {"pass"}},                // an empty last piece is dropped
        {"load", {"load"}},                 // no second word: the handler's
        {"pass extra", {"pass extra"}},     // whole command, as written
        {"Pass", {"Pass"}},
    };
    // clang-format on
    for (const auto& c : cases) {
        commands.clear();
        run(c.value);
        EXPECT_EQ(commands, c.expected) << c.value;
    }
}

TEST_F(DocumentManagerTest, LoadAndClose)
{
    run("load plain");
    ASSERT_NE(context->GetDocument("plain"), nullptr);
    // The plain document has no handler: commands now reach nobody.
    commands.clear();
    // The event still comes from the recorded document, yet its handler gets nothing: the document
    // opened last decides who is asked.
    run("pass");
    EXPECT_TRUE(commands.empty());
    run("load missing");
    run("close plain");
    context->Update();
    EXPECT_EQ(context->GetDocument("plain"), nullptr);
    run("close"); // the document of the clicked element
    context->Update();
    EXPECT_EQ(context->GetDocument("recorded"), nullptr);
}

TEST_F(DocumentManagerTest, AddHandlerReplacesAndDeletesTheOldOne)
{
    DocumentManager::AddHandler("recorded", new RecordingHandler(&journal()));
    // One entry only: the old handler's end. The new one is registered and has logged nothing yet.
    EXPECT_EQ(commands, std::vector<std::string>{"deleted"});
}
