// Packs a folder into the stored archive the game mounts: every file as a stored entry with its
// CRC-32, names with "/" sorted ignoring case and unique ignoring case, one fixed date, no folder
// entries, no extra fields and no comments, so that the same files always give the same bytes.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

struct SZipEntry
{
    std::string             m_Name;         // relative, "/" between folders
    std::vector<uint8_t>    m_Data;
};

// The DOS date and time every entry carries: 1 January 2024, midnight.
const uint16_t kZipFixedDate = uint16_t(((2024 - 1980) << 9) | (1 << 5) | 1);
const uint16_t kZipFixedTime = 0;

// The files below the folder, named relative to it, in archive order. False (with the reason)
// when a file cannot be read or two names differ only in case.
bool    CollectZipEntries(const std::string& folder, std::vector<SZipEntry>& entries, std::string& error);
// Sorts the entries into archive order and checks that their names are unique ignoring case.
bool    SortZipEntries(std::vector<SZipEntry>& entries, std::string& error);
// Writes the archive through a temporary file renamed over the path once complete.
bool    WriteStoredZip(const std::vector<SZipEntry>& entries, const std::string& path, std::string& error);
// Reads a stored archive written as above (method 0 only): false with the reason otherwise.
bool    ReadStoredZip(const std::string& path, std::vector<SZipEntry>& entries, std::string& error);
