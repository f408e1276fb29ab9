// Feeds arbitrary style sheets to the GUI library's loader. Nothing may read
// out of bounds, and every complaint must name the sheet with a line number
// inside it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <Rocket/Core.h>

namespace {

int sheetLines = 1;
int complaints = 0;

class CheckingSystem : public Rocket::Core::SystemInterface {
public:
    float GetElapsedTime() override { return 0; }
    bool LogMessage(Rocket::Core::Log::Type, const Rocket::Core::String& message) override
    {
        const std::string prefix = "fuzz.rcss:";
        if (message.compare(0, prefix.size(), prefix) != 0)
            __builtin_trap();
        const int line = std::atoi(message.c_str() + prefix.size());
        if (line < 1 || line > sheetLines)
            __builtin_trap();
        ++complaints;
        return true;
    }
};

CheckingSystem systemInterface;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Rocket::Core::SetSystemInterface(&systemInterface);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    sheetLines = 1;
    for (char c : text)
        sheetLines += c == '\n';
    auto* sheet = new Rocket::Core::StyleSheet();
    // A sheet that reports success without rules held nothing to complain about.
    complaints = 0;
    if (sheet->LoadStyleSheet(text, "fuzz.rcss") && sheet->GetNumRules() == 0 && complaints > 0)
        __builtin_trap();
    sheet->RemoveReference();
    return 0;
}
