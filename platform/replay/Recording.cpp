#include "platform/replay/Recording.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace port {
namespace {

const char kMagic[] = "tattoo-recording";

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t byte : bytes) {
        out += digits[byte >> 4];
        out += digits[byte & 0xF];
    }
    return out;
}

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
        out.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return true;
}

} // namespace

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
        out << "scores none\n";
    }
    out << "events\n";
    return out.str();
}

std::string FormatEvent(const RecordedEvent& event) {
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

std::optional<Recording> ParseRecording(const std::string& text, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNumber) + ": " + why;
        return std::nullopt;
    };
    Recording recording;
    auto next = [&]() {
        ++lineNumber;
        return static_cast<bool>(std::getline(in, line));
    };
    if (!next()) {
        return fail("empty file");
    }
    {
        std::istringstream words(line);
        std::string magic;
        int version = 0;
        if (!(words >> magic >> version) || magic != kMagic) {
            return fail("not a Tattoo recording");
        }
        if (version != Recording::kFormatVersion) {
            return fail("recording format " + std::to_string(version) + ", this build reads " +
                        std::to_string(Recording::kFormatVersion));
        }
    }
    bool inEvents = false;
    while (next()) {
        if (line.empty()) {
            continue;
        }
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (!inEvents) {
            if (key == "build") {
                std::getline(words >> std::ws, recording.build);
            } else if (key == "screen") {
                if (!(words >> recording.screenWidth >> recording.screenHeight)) {
                    return fail("bad screen line");
                }
            } else if (key == "os-version") {
                if (!(words >> recording.versionMajor)) {
                    return fail("bad os-version line");
                }
            } else if (key == "frequency") {
                if (!(words >> recording.frequency) || recording.frequency <= 0) {
                    return fail("bad frequency line");
                }
            } else if (key == "scores") {
                std::string value;
                words >> value;
                if (value != "none") {
                    std::vector<std::uint8_t> bytes;
                    if (!FromHex(value, bytes)) {
                        return fail("bad scores line");
                    }
                    recording.scoreFile = bytes;
                }
            } else if (key == "events") {
                inEvents = true;
            } else {
                return fail("unknown header line '" + key + "'");
            }
            continue;
        }
        RecordedEvent event;
        if (key == "m") {
            event.kind = RecordedEvent::Message;
            if (!(words >> event.message >> event.wParam >> event.lParam)) {
                return fail("bad message event");
            }
        } else if (key == "c") {
            event.kind = RecordedEvent::Counter;
            if (!(words >> event.counter)) {
                return fail("bad counter event");
            }
        } else if (key == "e") {
            event.kind = RecordedEvent::Idle;
        } else if (key == "f") {
            event.kind = RecordedEvent::Frame;
            std::string hash;
            words >> hash;
            char* end = nullptr;
            event.frameHash = std::strtoull(hash.c_str(), &end, 16);
            if (hash.empty() || *end != '\0') {
                return fail("bad frame event");
            }
        } else if (key == "final") {
            std::getline(words >> std::ws, recording.final);
            break;
        } else {
            return fail("unknown event '" + key + "'");
        }
        recording.events.push_back(event);
    }
    if (!inEvents) {
        return fail("no events section");
    }
    if (recording.frequency <= 0) {
        error = "the recording has no frequency line";
        return std::nullopt;
    }
    return recording;
}

std::optional<Recording> ReadRecordingFile(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    std::optional<Recording> recording = ParseRecording(text.str(), error);
    if (!recording) {
        error = path + ": " + error;
    }
    return recording;
}

std::uint64_t HashFrame(const std::uint16_t* pixels, std::size_t count) {
    std::uint64_t hash = 1469598103934665603ull;
    for (std::size_t i = 0; i < count; ++i) {
        hash = (hash ^ (pixels[i] & 0xFF)) * 1099511628211ull;
        hash = (hash ^ (pixels[i] >> 8)) * 1099511628211ull;
    }
    return hash;
}

} // namespace port
