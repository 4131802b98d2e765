/*
 * Turns a recorded session into text and back. FormatHeader and FormatEvent build the text;
 * ParseRecording reads it a line at a time: a first line with magic word and version, header lines
 * up to a bare "events", then one event a line until "final" or the end of the text. Numbers are
 * decimal except the frame hashes and score bytes, which are hexadecimal, so a change to the
 * writing side needs the same change in the parser. The first bad line ends the parse, and
 * ReadRecordingFile puts the file's path in front of that error.
 */
#include "platform/replay/Recording.h"

#include "platform/FileAccess.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

namespace port {
namespace {

// Written by FormatHeader and compared whole by ParseRecording, so changing it makes existing
// recordings unreadable.
const char kMagic[] = "tattoo-recording";

// Two lowercase digits a byte, high half first: 0x3C becomes "3c". FromHex accepts no capitals, so
// the digits here must stay lowercase.
std::string Hex(const std::vector<std::uint8_t>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t byte : bytes) {
        out += digits[byte >> 4];
        out += digits[byte & 0xF];
    }
    return out;
}

// The inverse of Hex. On false, out may hold the bytes decoded before the bad character, so use it
// only after true.
bool FromHex(const std::string& text, std::vector<std::uint8_t>& out) {
    if (text.size() % 2 != 0) {
        return false;
    }
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    out.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = nibble(text[i]);
        const int low = nibble(text[i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        // "3c" gives 3 and 12, and 3 << 4 | 12 is 60, or 0x3C.
        out.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return true;
}

} // namespace

// The build text must stay on one line, since the parser works by lines and would take the
// remainder for another header line.
std::string FormatHeader(const Recording& recording) {
    std::ostringstream out;
    out << kMagic << ' ' << Recording::kFormatVersion << '\n';
    out << "build " << recording.build << '\n';
    out << "screen " << recording.screenWidth << ' ' << recording.screenHeight << '\n';
    out << "os-version " << recording.versionMajor << '\n';
    out << "frequency " << recording.frequency << '\n';
    if (recording.scoreFile) {
        out << "scores " << Hex(*recording.scoreFile) << '\n';
    } else {
        // "none" can't be mistaken for score bytes, because 'n' and 'o' are not hexadecimal
        // digits.
        out << "scores none\n";
    }
    out << "events\n";
    return out.str();
}

std::string FormatEvent(const RecordedEvent& event) {
    // With a 32-bit unsigned int the longest line is a message: 2 + 10 + 1 + 20 + 1 + 20 + 1 = 55
    // characters and the terminator, so nothing is cut at 96.
    char line[96];
    switch (event.kind) {
    case RecordedEvent::Message:
        std::snprintf(line, sizeof line, "m %u %" PRIu64 " %" PRId64 "\n", event.message,
                      event.wParam, event.lParam);
        break;
    case RecordedEvent::Counter:
        std::snprintf(line, sizeof line, "c %" PRId64 "\n", event.counter);
        break;
    case RecordedEvent::Frame:
        std::snprintf(line, sizeof line, "f %016" PRIx64 "\n", event.frameHash);
        break;
    case RecordedEvent::Idle:
    default:
        std::snprintf(line, sizeof line, "e\n");
        break;
    }
    return line;
}

namespace {

// The line without its end: a CR of a file that went through another system's editor, and
// blanks a hand edit left behind.
std::string_view Trimmed(std::string_view line) {
    const std::size_t last = line.find_last_not_of(" \t\r");
    return last == std::string_view::npos ? std::string_view{} : line.substr(0, last + 1);
}

// The words are views into the caller's text and die with it; in ParseRecording that is at the
// next call of next().
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while ((at = line.find_first_not_of(" \t", at)) != std::string_view::npos) {
        // The last word has no blank after it, so npos is cut to the line's length: in "c 12" the
        // second word runs from 2 to 4.
        const std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// The rest of the line after its first word, for the free-text lines.
std::string Rest(std::string_view line) {
    // Each search starts where the last one stopped, and a start of npos finds nothing, so a lone
    // key gives an empty string. Blanks inside the text survive: "build my  game" gives "my
    // game".
    const std::size_t key = line.find_first_not_of(" \t");
    const std::size_t gap = line.find_first_of(" \t", key);
    const std::size_t text = line.find_first_not_of(" \t", gap);
    return text == std::string_view::npos ? std::string{} : std::string(line.substr(text));
}

// A whole word as a number: "1437x83180253" or "12 " are not numbers.
template <typename T> bool Number(std::string_view word, T& out, int base = 10) {
    // from_chars skips no blanks and takes no '+' or "0x", and it reports a value too large for T
    // as an error. Comparing stop with end refuses trailing characters, though out may already
    // hold the number before them.
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, out, base);
    return !word.empty() && error == std::errc{} && stop == end;
}

} // namespace

std::optional<Recording> ParseRecording(const std::string& text, std::string& error) {
    std::istringstream in(text);
    std::string raw;
    std::string_view line;
    int lineNumber = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNumber) + ": " + why;
        return std::nullopt;
    };
    auto failQuoting = [&](const std::string& why) {
        return fail(why + " '" + std::string(line) + "'");
    };
    Recording recording;
    auto next = [&]() {
        // Counted before the read, so the first line is 1, and a missing "events" is reported one
        // past the last line.
        ++lineNumber;
        if (!std::getline(in, raw)) {
            return false;
        }
        line = Trimmed(raw);
        return true;
    };
    if (!next()) {
        return fail("empty file");
    }
    {
        // Three separate refusals: another kind of file, a damaged first line, and a sound
        // recording in a format this build can't read. The empty test comes first because a blank
        // line has no words[0].
        const std::vector<std::string_view> words = Words(line);
        int version = 0;
        if (words.empty() || words[0] != kMagic) {
            return fail("not a Tattoo recording");
        }
        if (words.size() != 2 || !Number(words[1], version)) {
            return failQuoting("bad first line");
        }
        if (version != Recording::kFormatVersion) {
            return fail("recording format " + std::to_string(version) + ", this build reads " +
                        std::to_string(Recording::kFormatVersion));
        }
    }
    auto screenSide = [](std::string_view word, int& out) {
        return Number(word, out) && out >= 1 && out <= Recording::kLargestScreenSide;
    };
    bool inEvents = false;
    while (next()) {
        const std::vector<std::string_view> words = Words(line);
        if (words.empty()) {
            continue;
        }
        const std::string_view key = words[0];
        // Header lines may come in any order. Apart from frequency and "events", one that is
        // missing leaves the default from Recording, such as 240 by 320 for the screen.
        if (!inEvents) {
            if (key == "build") {
                recording.build = Rest(line);
            } else if (key == "screen") {
                if (words.size() != 3 || !screenSide(words[1], recording.screenWidth) ||
                    !screenSide(words[2], recording.screenHeight)) {
                    return failQuoting("bad screen line");
                }
            } else if (key == "os-version") {
                if (words.size() != 2 || !Number(words[1], recording.versionMajor)) {
                    return failQuoting("bad os-version line");
                }
            } else if (key == "frequency") {
                if (words.size() != 2 || !Number(words[1], recording.frequency) ||
                    recording.frequency <= 0 ||
                    recording.frequency > Recording::kHighestFrequency) {
                    return failQuoting("bad frequency line");
                }
            } else if (key == "scores") {
                if (words.size() != 2) {
                    return failQuoting("bad scores line");
                }
                // "none" leaves scoreFile as nullopt, which is how a session without a score file
                // is told apart.
                if (words[1] != "none") {
                    std::vector<std::uint8_t> bytes;
                    if (!FromHex(std::string(words[1]), bytes)) {
                        return failQuoting("bad scores line");
                    }
                    recording.scoreFile = bytes;
                }
            } else if (key == "events" && words.size() == 1) {
                inEvents = true;
            } else {
                return fail("unknown header line '" + std::string(line) + "'");
            }
            continue;
        }
        // A fresh event for each line, so the fields its kind doesn't use keep their defaults and
        // events compare equal by their own values alone.
        RecordedEvent event;
        if (key == "m") {
            event.kind = RecordedEvent::Message;
            // The field types set the ranges: wParam is unsigned and refuses a minus sign, while
            // lParam is signed and takes one.
            if (words.size() != 4 || !Number(words[1], event.message) ||
                !Number(words[2], event.wParam) || !Number(words[3], event.lParam)) {
                return failQuoting("bad message event");
            }
        } else if (key == "c") {
            event.kind = RecordedEvent::Counter;
            if (words.size() != 2 || !Number(words[1], event.counter)) {
                return failQuoting("bad counter event");
            }
        } else if (key == "e") {
            event.kind = RecordedEvent::Idle;
            if (words.size() != 1) {
                return failQuoting("bad idle event");
            }
        } else if (key == "f") {
            event.kind = RecordedEvent::Frame;
            // Base 16 matches the format in FormatEvent: "f 00000000000000ff" reads as 255.
            if (words.size() != 2 || !Number(words[1], event.frameHash, 16)) {
                return failQuoting("bad frame event");
            }
        } else if (key == "final") {
            // Nothing after this line is read. A recording without it still parses and keeps an
            // empty final, as when the session was cut short.
            recording.final = Rest(line);
            break;
        } else {
            return fail("unknown event '" + std::string(key) + "'");
        }
        recording.events.push_back(event);
    }
    if (!inEvents) {
        return fail("no events section");
    }
    // Bad values were refused at their own line, so a zero here means that the line never came; no
    // line number would help.
    if (recording.frequency <= 0) {
        error = "the recording has no frequency line";
        return std::nullopt;
    }
    return recording;
}

std::optional<Recording> ReadRecordingFile(const std::string& path, std::string& error) {
    std::string text;
    if (!ReadRegularFile(path, "recording", Recording::kLargestFile, text, error)) {
        return std::nullopt;
    }
    std::optional<Recording> recording = ParseRecording(text, error);
    if (!recording) {
        error = path + ": " + error;
    }
    return recording;
}

} // namespace port
