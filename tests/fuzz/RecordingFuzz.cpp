// Reading arbitrary recordings: whatever the bytes, the reader either refuses them with a
// message naming a line, or what it read is written out again and reads back the same.
#include "platform/replay/Recording.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Calls abort rather than using assert, so a broken rule still stops the process in a build with
// NDEBUG, and the fuzzer records it as a crash.
void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built from pointer and length, so zero bytes in the input stay in the text instead of ending
    // it.
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<port::Recording> read = port::ParseRecording(text, error);
    if (!read) {
        // With a start position of 0, rfind can match only at the beginning, so this is a prefix
        // test.
        Check(error.rfind("line ", 0) == 0 || error == "the recording has no frequency line");
        return 0;
    }
    Check(read->frequency > 0 && read->frequency <= port::Recording::kHighestFrequency);
    Check(read->screenWidth >= 1 && read->screenWidth <= port::Recording::kLargestScreenSide);
    Check(read->screenHeight >= 1 && read->screenHeight <= port::Recording::kLargestScreenSide);

    std::string written = port::FormatHeader(*read);
    for (const port::RecordedEvent& event : read->events) {
        written += port::FormatEvent(event);
    }
    // The final value is not among the events, so its line is added by hand, after all of them.
    // The comparisons below then hold the second reading to the first.
    written += "final " + read->final + "\n";
    const std::optional<port::Recording> again = port::ParseRecording(written, error);
    Check(again.has_value());
    Check(again->build == read->build);
    Check(again->screenWidth == read->screenWidth && again->screenHeight == read->screenHeight);
    Check(again->versionMajor == read->versionMajor && again->frequency == read->frequency);
    Check(again->scoreFile == read->scoreFile);
    Check(again->events == read->events);
    Check(again->final == read->final);
    return 0;
}
