/*
 * Turns the argument list into a TattooOptions in one pass from left to right, then checks the
 * combinations that a single option cannot settle. An empty record or replay string stands for an
 * option that was not given, and the later checks lean on that. The first mistake found sets error
 * and ends the parse, so options may be half filled when false comes back.
 */
#include "app/CommandLine.h"

#include "platform/Utf8Path.h"
#include <filesystem>
#include <string_view>
#include <system_error>

bool ParseTattooOptions(int argc, const char* const* argv, TattooOptions& options,
                        std::string& error) {
    options = TattooOptions{};
    options.replayOptions.headless = false;
    bool frames = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        // Help and version end the parse on the spot: arguments after them are not looked at,
        // while a mistake before them is still reported.
        if (option == "--help" || option == "-h") {
            options.help = true;
            return true;
        }
        if (option == "--version") {
            options.version = true;
            return true;
        }
        const bool takesValue =
            option == "--record" || option == "--replay" || option == "--frames";
        // The bounds test comes first because the other two read argv[i + 1]. A value that starts
        // with two dashes counts as missing, so "--record --sounds" is an error and not a
        // recording named --sounds.
        if (takesValue && (i + 1 >= argc || std::string_view(argv[i + 1]).rfind("--", 0) == 0 ||
                           argv[i + 1][0] == '\0')) {
            error = std::string(option) +
                    (option == "--frames" ? " needs a folder (--frames DIR)"
                                          : " needs a file (" + std::string(option) + " FILE)");
            return false;
        }
        if (option == "--record" || option == "--replay") {
            std::string& target = option == "--record" ? options.record : options.replay;
            if (!target.empty()) {
                error = std::string(option) + " is given twice";
                return false;
            }
            target = argv[++i];
        } else if (option == "--frames") {
            options.replayOptions.framesFolder = argv[++i];
            frames = true;
        } else if (option == "--sounds") {
            options.replayOptions.printSounds = true;
        } else {
            error = "unknown option '" + std::string(option) + "' (try --help)";
            return false;
        }
    }
    if (!options.record.empty() && !options.replay.empty()) {
        error = "--record and --replay exclude each other";
        return false;
    }
    if ((frames || options.replayOptions.printSounds) && options.replay.empty()) {
        error = std::string(frames ? "--frames" : "--sounds") + " goes with --replay FILE";
        return false;
    }
    std::error_code ignored;
    // A path that does not exist yet, or cannot be examined, gives false here and passes.
    for (const std::string* file : {&options.record, &options.replay}) {
        if (!file->empty() && std::filesystem::is_directory(port::PathFromUtf8(*file), ignored)) {
            error = *file + " is a folder, not a recording";
            return false;
        }
    }
    return true;
}
