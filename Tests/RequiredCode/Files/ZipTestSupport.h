// Helpers of the archive tests: zip archives built byte by byte (so that damage, other
// signatures and odd extra fields can be made on purpose), the external zip tools started
// without a shell, and disk files around the code under test.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <string>
#include <vector>

extern char** environ;

namespace ZipTestSupport {

struct TestEntry
{
    TestEntry(const std::string& entryName, const std::string& entryData, uint16_t entryMethod = 0)
        : name(entryName), data(entryData), method(entryMethod) {}

    std::string name;
    std::string data;
    uint16_t    method = 0;
    std::string localExtra;         // extra field of the local header
    std::string centralExtra;       // extra field of the central record
    std::string comment;            // entry comment in the central record
    uint16_t    date = 0x5A21;      // 2025-01-01
    uint16_t    time = 0x6000;      // 12:00:00
};

struct TestArchive
{
    std::vector<TestEntry> entries;
    std::string prefix;             // bytes before the archive (offsets count from the file start)
    std::string endLetters = "PK";  // the first two bytes of the end record
    std::string archiveComment;     // makes the end record not the last 22 bytes
};

inline void Put16(std::string& out, uint32_t value)
{
    out += (char)(value & 0xFF);
    out += (char)((value >> 8) & 0xFF);
}

inline void Put32(std::string& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

inline uint32_t Get16(const std::string& in, size_t at)
{
    return (uint8_t)in[at] | ((uint8_t)in[at + 1] << 8);
}

inline uint32_t Get32(const std::string& in, size_t at)
{
    return Get16(in, at) | (Get16(in, at + 2) << 16);
}

inline uint32_t Crc(const std::string& data)
{
    return (uint32_t)crc32(0, reinterpret_cast<const Bytef*>(data.data()), (uInt)data.size());
}

// Positions of the records in a built archive, for tests that damage them.
struct BuiltArchive
{
    std::string bytes;
    std::vector<size_t> localOffsets;
    std::vector<size_t> centralOffsets;
    size_t directoryOffset = 0;
    size_t endOffset = 0;
};

inline BuiltArchive Build(const TestArchive& archive)
{
    BuiltArchive built;
    std::string& out = built.bytes;
    out = archive.prefix;
    for (const TestEntry& entry : archive.entries) {
        built.localOffsets.push_back(out.size());
        out += "PK\x03\x04";
        Put16(out, 10);
        Put16(out, 0);
        Put16(out, entry.method);
        Put16(out, entry.time);
        Put16(out, entry.date);
        Put32(out, Crc(entry.data));
        Put32(out, (uint32_t)entry.data.size());
        Put32(out, (uint32_t)entry.data.size());
        Put16(out, (uint32_t)entry.name.size());
        Put16(out, (uint32_t)entry.localExtra.size());
        out += entry.name + entry.localExtra + entry.data;
    }
    built.directoryOffset = out.size();
    for (size_t i = 0; i < archive.entries.size(); i++) {
        const TestEntry& entry = archive.entries[i];
        built.centralOffsets.push_back(out.size());
        out += "PK\x01\x02";
        Put16(out, 0x031E);
        Put16(out, 10);
        Put16(out, 0);
        Put16(out, entry.method);
        Put16(out, entry.time);
        Put16(out, entry.date);
        Put32(out, Crc(entry.data));
        Put32(out, (uint32_t)entry.data.size());
        Put32(out, (uint32_t)entry.data.size());
        Put16(out, (uint32_t)entry.name.size());
        Put16(out, (uint32_t)entry.centralExtra.size());
        Put16(out, (uint32_t)entry.comment.size());
        Put16(out, 0);
        Put16(out, 0);
        Put32(out, 0x81A40000);
        Put32(out, (uint32_t)built.localOffsets[i]);
        out += entry.name + entry.centralExtra + entry.comment;
    }
    built.endOffset = out.size();
    out += archive.endLetters + "\x05\x06";
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, (uint32_t)archive.entries.size());
    Put16(out, (uint32_t)archive.entries.size());
    Put32(out, (uint32_t)(built.endOffset - built.directoryOffset));
    Put32(out, (uint32_t)built.directoryOffset);
    Put16(out, (uint32_t)archive.archiveComment.size());
    out += archive.archiveComment;
    return built;
}

// How many entries of a well-formed archive (end record last) have a local extra field of
// another length than their central record's.
inline int CountExtraLengthMismatches(const std::string& bytes)
{
    size_t end = bytes.size() - 22;
    size_t at = Get32(bytes, end + 16);
    int mismatches = 0;
    for (uint32_t i = 0, count = Get16(bytes, end + 10); i < count; i++) {
        size_t local = Get32(bytes, at + 42);
        mismatches += Get16(bytes, local + 28) != Get16(bytes, at + 30);
        at += 46 + Get16(bytes, at + 28) + Get16(bytes, at + 30) + Get16(bytes, at + 32);
    }
    return mismatches;
}

inline void WriteDiskFile(const std::string& path, const std::string& bytes)
{
    FILE* stream = fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, stream) << path;
    ASSERT_EQ(bytes.size(), fwrite(bytes.data(), 1, bytes.size(), stream));
    fclose(stream);
}

inline std::string ReadDiskFile(const std::string& path)
{
    std::string bytes;
    FILE* stream = fopen(path.c_str(), "rb");
    if (!stream)
        return "<missing>";
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof(chunk), stream)) > 0)
        bytes.append(chunk, got);
    fclose(stream);
    return bytes;
}

inline void MakeFolders(const std::string& path)
{
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        mkdir(path.substr(0, at).c_str(), 0700);
    mkdir(path.c_str(), 0700);
}

inline std::string WorkingFolder()
{
    char buffer[4096];
    return getcwd(buffer, sizeof(buffer)) ? buffer : "";
}

// Runs a program found through "PATH" with an argument vector (no shell), its output going to
// the given file (or nowhere). Answers its exit status, or -1 when it could not run.
inline int RunTool(const std::vector<std::string>& arguments, const char* outputPath = "/dev/null")
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Whether a program of that name can be run from "PATH".
inline bool HasTool(const char* name)
{
    const char* path = getenv("PATH");
    std::string list = path ? path : "";
    for (size_t start = 0; start <= list.size();) {
        size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        std::string candidate = list.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

#define SKIP_WITHOUT_TOOL(name)                                                                     \
    do {                                                                                            \
        if (!ZipTestSupport::HasTool(name))                                                         \
            GTEST_SKIP() << "\"" name "\" is not installed";                                        \
    } while (0)

// unzip -t on a copy of the archive whose end record says "PK": the tools know no other letters.
inline int TestWithUnzip(const std::string& path)
{
    std::string bytes = ReadDiskFile(path);
    if (bytes.size() < 22)
        return -1;
    std::string copy = path + ".check.zip";
    bytes[bytes.size() - 22] = 'P';
    bytes[bytes.size() - 21] = 'K';
    WriteDiskFile(copy, bytes);
    int status = RunTool({ "unzip", "-t", "-qq", copy });
    unlink(copy.c_str());
    return status;
}

} // namespace ZipTestSupport
