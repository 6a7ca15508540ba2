/*
 * Turns a folder tree into one uncompressed zip and reads such a zip back into memory. The tree
 * walk gathers entries in whatever order the system lists them, and the sort then fixes that
 * order, so it has to run before writing if equal files are to give equal bytes. The writer keeps
 * the order it is given and builds the whole archive in memory before touching the disk. The
 * reader accepts only the narrow form the writer produces and walks the central directory, not the
 * local headers, to find the data.
 */
#include "ZipPack.h"

#include <dirent.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>

namespace {

// Low byte first, as zip demands on any machine: 0x04034B50 goes out as 50 4B 03 04.
void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

uint32_t Get16(const uint8_t* p)    { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t Get32(const uint8_t* p)    { return Get16(p) | Get16(p + 2) << 16; }

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& data)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
    data.clear();
    uint8_t block[65536];
    size_t count;
    // fread returns 0 both at the end of the file and on an error, so only ferror below tells a
    // complete file from a broken one.
    while ((count = fread(block, 1, sizeof(block), file)) > 0)
        data.insert(data.end(), block, block + count);
    const bool ok = !ferror(file);
    fclose(file);
    return ok;
}

// Calls itself for subfolders, with relative growing by one name per level. With root "Data" and
// relative "Pictures", a file "a.txt" is read from "Data/Pictures/a.txt" and named
// "Pictures/a.txt". An empty folder adds nothing.
bool Collect(const std::string& root, const std::string& relative, std::vector<SZipEntry>& entries,
             std::string& error)
{
    const std::string folder = relative.empty() ? root : root + "/" + relative;
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        error = "cannot list " + folder;
        return false;
    }
    // The names are copied out and the folder closed before going deeper, so nested folders do not
    // hold one open handle per level.
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir))
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
            names.push_back(entry->d_name);
    closedir(dir);
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        const std::string child = relative.empty() ? name : relative + "/" + name;
        struct stat info;
        if (stat(path.c_str(), &info) != 0) {
            error = "cannot read " + path;
            return false;
        }
        if (S_ISDIR(info.st_mode)) {
            if (!Collect(root, child, entries, error))
                return false;
            continue;
        }
        SZipEntry entry;
        entry.m_Name = child;
        if (!ReadWholeFile(path, entry.m_Data)) {
            error = "cannot read " + path;
            return false;
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

} // namespace

bool CollectZipEntries(const std::string& folder, std::vector<SZipEntry>& entries, std::string& error)
{
    entries.clear();
    return Collect(folder, "", entries, error) && SortZipEntries(entries, error);
}

bool SortZipEntries(std::vector<SZipEntry>& entries, std::string& error)
{
    // The exact comparison breaks ties between names that differ only in case, so the order, and
    // the pair named in the error below, do not depend on the listing order.
    std::sort(entries.begin(), entries.end(), [](const SZipEntry& a, const SZipEntry& b) {
        const int order = strcasecmp(a.m_Name.c_str(), b.m_Name.c_str());
        return order != 0 ? order < 0 : a.m_Name < b.m_Name;
    });
    // Names equal without case are neighbours after the sort, so comparing adjacent pairs is
    // enough. Identical names are refused here too.
    for (size_t i = 1; i < entries.size(); ++i)
        if (strcasecmp(entries[i - 1].m_Name.c_str(), entries[i].m_Name.c_str()) == 0) {
            error = "two files differ only in case: \"" + entries[i - 1].m_Name + "\" and \"" + entries[i].m_Name + "\"";
            return false;
        }
    return true;
}

bool WriteStoredZip(const std::vector<SZipEntry>& entries, const std::string& path, std::string& error)
{
    // Both parts grow side by side: out takes the local headers with their data, directory the
    // matching central records, which are appended once all offsets are known.
    std::vector<uint8_t> out, directory;
    for (const SZipEntry& entry : entries) {
        const uint32_t crc = uint32_t(crc32(0L, entry.m_Data.data(), uInt(entry.m_Data.size())));
        const uint32_t size = uint32_t(entry.m_Data.size());
        // Taken before the header is added, since the central record must point at the header's
        // first byte. After a first entry with a 5-byte name and 10 bytes of data, the next offset
        // is 30 + 5 + 10 = 45.
        const uint32_t offset = uint32_t(out.size());
        Put32(out, 0x04034B50);
        Put16(out, 10);                 // version needed: stored
        Put16(out, 0);                  // flags
        Put16(out, 0);                  // method: stored
        Put16(out, kZipFixedTime);
        Put16(out, kZipFixedDate);
        Put32(out, crc);
        Put32(out, size);
        Put32(out, size);
        Put16(out, uint32_t(entry.m_Name.size()));
        Put16(out, 0);                  // no extra field
        out.insert(out.end(), entry.m_Name.begin(), entry.m_Name.end());
        out.insert(out.end(), entry.m_Data.begin(), entry.m_Data.end());

        Put32(directory, 0x02014B50);
        Put16(directory, 10);           // made by
        Put16(directory, 10);
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, kZipFixedTime);
        Put16(directory, kZipFixedDate);
        Put32(directory, crc);
        Put32(directory, size);
        Put32(directory, size);
        Put16(directory, uint32_t(entry.m_Name.size()));
        Put16(directory, 0);            // extra
        Put16(directory, 0);            // comment
        Put16(directory, 0);            // disk
        Put16(directory, 0);            // internal attributes
        Put32(directory, 0);            // external attributes
        Put32(directory, offset);
        directory.insert(directory.end(), entry.m_Name.begin(), entry.m_Name.end());
    }
    const uint32_t start = uint32_t(out.size());
    out.insert(out.end(), directory.begin(), directory.end());
    Put32(out, 0x06054B50);
    Put16(out, 0);
    Put16(out, 0);
    // The count appears twice: entries on this disk and entries in total, the same for a
    // single-part archive.
    Put16(out, uint32_t(entries.size()));
    Put16(out, uint32_t(entries.size()));
    Put32(out, uint32_t(directory.size()));
    Put32(out, start);
    Put16(out, 0);

    const std::string temporary = path + ".part";
    FILE* file = fopen(temporary.c_str(), "wb");
    if (!file) {
        error = "cannot create " + temporary;
        return false;
    }
    const bool written = fwrite(out.data(), 1, out.size(), file) == out.size();
    // fclose comes first so that the file is closed even after a short write, and because buffered
    // bytes may fail only then. The rename is reached only if both succeeded, so a failed write
    // leaves an earlier archive at path untouched.
    if (fclose(file) != 0 || !written || rename(temporary.c_str(), path.c_str()) != 0) {
        remove(temporary.c_str());
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool ReadStoredZip(const std::string& path, std::vector<SZipEntry>& entries, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) {
        error = "cannot read " + path;
        return false;
    }
    // The end record is 22 bytes long when its comment is empty, so it must start exactly 22 bytes
    // before the end. The size test has to come first, as the other two read from that position.
    if (bytes.size() < 22 || Get32(&bytes[bytes.size() - 22]) != 0x06054B50 || Get16(&bytes[bytes.size() - 2]) != 0) {
        error = "no end record without comment";
        return false;
    }
    const uint8_t* end = &bytes[bytes.size() - 22];
    const uint32_t count = Get16(end + 10), size = Get32(end + 12), start = Get32(end + 16);
    // Summed in 64 bits so that large values cannot wrap. One entry with a 5-byte name and 10
    // bytes of data gives 45 + 51 + 22 = 118 bytes.
    if (uint64_t(start) + size + 22 != bytes.size()) {
        error = "the directory does not end at the end record";
        return false;
    }
    // Entries keeps its old content if the end record is refused, but a later failure leaves the
    // entries read so far.
    entries.clear();
    uint32_t at = start;
    for (uint32_t i = 0; i < count; ++i) {
        if (at + 46 > start + size || Get32(&bytes[at]) != 0x02014B50) {
            error = "damaged central record";
            return false;
        }
        const uint8_t* record = &bytes[at];
        const uint32_t method = Get16(record + 10), compressed = Get32(record + 20), plain = Get32(record + 24);
        const uint32_t nameLength = Get16(record + 28), extra = Get16(record + 30), comment = Get16(record + 32);
        const uint32_t offset = Get32(record + 42);
        // The fixed 46 bytes had to be checked before the name length could be read from them; now
        // the name must fit in the directory as well.
        if (at + 46 + nameLength > start + size) {
            error = "damaged central record";
            return false;
        }
        SZipEntry entry;
        entry.m_Name.assign(reinterpret_cast<const char*>(record + 46), nameLength);
        if (method != 0 || compressed != plain || extra != 0 || comment != 0 || Get16(record + 12) != kZipFixedTime ||
            Get16(record + 14) != kZipFixedDate) {
            error = "entry \"" + entry.m_Name + "\" is not stored plainly with the fixed date";
            return false;
        }
        // The range test guards the header reads after it and keeps the data clear of the
        // directory. The local extra length must be 0 and the name lengths must agree, because the
        // data position below is computed from the central name length alone.
        if (uint64_t(offset) + 30 + nameLength + plain > start || Get32(&bytes[offset]) != 0x04034B50 ||
            Get16(&bytes[offset + 28]) != 0 || Get16(&bytes[offset + 26]) != nameLength) {
            error = "entry \"" + entry.m_Name + "\" has a damaged local header or an extra field";
            return false;
        }
        const uint8_t* data = &bytes[offset + 30 + nameLength];
        entry.m_Data.assign(data, data + plain);
        if (uint32_t(crc32(0L, data, uInt(plain))) != Get32(record + 16)) {
            error = "entry \"" + entry.m_Name + "\" fails its CRC";
            return false;
        }
        entries.push_back(std::move(entry));
        at += 46 + nameLength + extra + comment;
    }
    return true;
}
