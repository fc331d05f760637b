// vtsound: makes the demo data's sounds as WAV files from a text list.
//
//   vtsound <list.txt> <output folder>
//
// One sound a line (blank lines and lines starting with "#" are skipped):
//
//   NAME KIND MILLISECONDS RATE BITS CHANNELS [VALUES...] [cue=MS[,MS]]
//
// NAME is the data name with backslashes ("Effects\Interface\bclick.wav"), written below the output
// folder. KIND: "tone HZ", "sweep FROM_HZ TO_HZ", "noise" (a burst of white noise) or "click" (a
// short decaying ping). RATE 11025..44100, BITS 8 or 16, CHANNELS 1 or 2 (both sides alike).
// "cue=" adds a "cue " chunk with one or two points (milliseconds from the start): the loop region
// of a sound that plays looping. The pak builder turns 16-bit sounds without cue points outside
// "Effects" into IMA ADPCM entries. Errors name the line and end with exit code 2.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "base/byte_order.hpp"
#include "platform/error.hpp"
#include "platform/files.hpp"
#include "tools/tool_main.hpp"

using namespace vnta;

namespace {

constexpr double kPi = 3.14159265358979323846;

struct SoundLine {
    std::string name, kind;
    uint32_t ms = 0, rate = 0, bits = 0, channels = 0;
    std::vector<double> values;
    std::vector<uint32_t> cues;  // ms
};

uint32_t number(const std::string& word, uint32_t low, uint32_t high, const char* what) {
    size_t used = 0;
    unsigned long v = 0;
    try {
        v = std::stoul(word, &used);
    } catch (...) {
        used = 0;
    }
    if (used != word.size() || v < low || v > high)
        throw Exception(std::string(what) + " must be " + std::to_string(low) + ".." + std::to_string(high) +
                        ", not \"" + word + "\"");
    return static_cast<uint32_t>(v);
}

SoundLine parse(const std::string& text) {
    std::istringstream in(text);
    SoundLine s;
    std::string ms, rate, bits, channels;
    if (!(in >> s.name >> s.kind >> ms >> rate >> bits >> channels)) throw Exception("too few words");
    s.ms = number(ms, 1, 600000, "the length");
    s.rate = number(rate, 11025, 44100, "the rate");
    s.bits = number(bits, 8, 16, "the bits");
    if (s.bits != 8 && s.bits != 16) throw Exception("the bits must be 8 or 16");
    s.channels = number(channels, 1, 2, "the channels");
    for (std::string word; in >> word;) {
        if (word.rfind("cue=", 0) == 0) {
            std::istringstream list(word.substr(4));
            for (std::string point; std::getline(list, point, ',');) s.cues.push_back(number(point, 0, s.ms, "a cue point"));
            if (s.cues.empty() || s.cues.size() > 2) throw Exception("one or two cue points");
        } else {
            s.values.push_back(number(word, 1, 20000, "a frequency"));
        }
    }
    const size_t wanted = s.kind == "tone" ? 1 : s.kind == "sweep" ? 2 : s.kind == "noise" || s.kind == "click" ? 0 : 99;
    if (wanted == 99) throw Exception("unknown kind \"" + s.kind + "\"");
    if (s.values.size() != wanted) throw Exception("\"" + s.kind + "\" takes " + std::to_string(wanted) + " values");
    if (s.name.empty() || s.name.find("..") != std::string::npos || s.name[0] == '\\' || s.name[0] == '/')
        throw Exception("the name must be a relative data name");
    return s;
}

// The signal in -1..1, one value a frame.
std::vector<double> signal(const SoundLine& s) {
    const size_t frames = static_cast<size_t>(static_cast<uint64_t>(s.rate) * s.ms / 1000);
    std::vector<double> out(frames);
    uint32_t seed = 12345;
    double phase = 0;
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / s.rate;
        double v = 0;
        if (s.kind == "tone") {
            v = std::sin(2 * kPi * s.values[0] * t);
        } else if (s.kind == "sweep") {
            const double f = s.values[0] + (s.values[1] - s.values[0]) * static_cast<double>(i) / static_cast<double>(frames);
            phase += 2 * kPi * f / s.rate;
            v = std::sin(phase);
        } else if (s.kind == "noise") {
            seed = seed * 1664525u + 1013904223u;
            v = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
        } else {  // click
            v = std::sin(2 * kPi * 2000.0 * t) * std::exp(-t * 300.0);
        }
        // 5 ms fades at both ends keep the edges quiet (a click starts at once).
        const double edge = s.rate * 0.005;
        double gain = 0.5;
        if (s.kind != "click" && static_cast<double>(i) < edge) gain *= static_cast<double>(i) / edge;
        if (static_cast<double>(frames - 1 - i) < edge) gain *= static_cast<double>(frames - 1 - i) / edge;
        out[i] = v * gain;
    }
    return out;
}

std::string wav_file(const SoundLine& s) {
    const std::vector<double> values = signal(s);
    std::string data;
    for (double v : values) {
        for (uint32_t c = 0; c < s.channels; ++c) {
            if (s.bits == 16)
                append_u16le(data, static_cast<uint16_t>(static_cast<int16_t>(std::lrint(v * 32767.0))));
            else
                append_u8(data, static_cast<uint8_t>(std::lrint(128.0 + v * 127.0)));
        }
    }
    const uint32_t align = s.channels * s.bits / 8;
    std::string cue;
    if (!s.cues.empty()) {
        cue.append("cue ", 4);
        append_u32le(cue, static_cast<uint32_t>(4 + 24 * s.cues.size()));
        append_u32le(cue, static_cast<uint32_t>(s.cues.size()));
        for (size_t i = 0; i < s.cues.size(); ++i) {
            const auto frame = static_cast<uint32_t>(static_cast<uint64_t>(s.cues[i]) * s.rate / 1000);
            append_u32le(cue, static_cast<uint32_t>(i + 1));
            append_u32le(cue, frame);
            cue.append("data", 4);
            append_u32le(cue, 0);
            append_u32le(cue, 0);
            append_u32le(cue, frame);
        }
    }
    std::string out("RIFF", 4);
    append_u32le(out, static_cast<uint32_t>(36 + data.size() + cue.size()));
    out.append("WAVEfmt ", 8);
    append_u32le(out, 16);
    append_u16le(out, 1);
    append_u16le(out, static_cast<uint16_t>(s.channels));
    append_u32le(out, s.rate);
    append_u32le(out, s.rate * align);
    append_u16le(out, static_cast<uint16_t>(align));
    append_u16le(out, static_cast<uint16_t>(s.bits));
    out.append("data", 4);
    append_u32le(out, static_cast<uint32_t>(data.size()));
    out += data;
    out += cue;
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (auto code = tools::help_or_version("vtsound", args, "usage: vtsound <list.txt> <output folder>\n"
                                                            "       vtsound --help | --version\n"))
        return *code;
    if (args.size() != 2) return tools::usage_error("vtsound", "a list and an output folder are required");
    const std::string source = argv[1];
    const std::filesystem::path folder = argv[2];
    return tools::run_tool("vtsound", [&] {
        std::optional<std::string> text = platform::read_file(source);
        if (!text) throw EInOutError(source + ": file not found");
        std::istringstream lines(*text);
        int number_of_line = 0;
        for (std::string line; std::getline(lines, line);) {
            ++number_of_line;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.find_first_not_of(" \t") == std::string::npos || line[line.find_first_not_of(" \t")] == '#') continue;
            try {
                const SoundLine s = parse(line);
                std::string path = s.name;
                for (char& c : path)
                    if (c == '\\') c = '/';
                const std::filesystem::path target = folder / path;
                std::filesystem::create_directories(target.parent_path());
                platform::write_file_atomic(target, wav_file(s));
            } catch (const Exception& e) {
                throw Exception(source + ":" + std::to_string(number_of_line) + ": " + e.what());
            }
        }
        return 0;
    });
}
