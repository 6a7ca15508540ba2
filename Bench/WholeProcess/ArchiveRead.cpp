// A tool built on the engine's lower layers (up to the files): it reads every entry of an
// archive through the engine's files, as a data tool does, and is timed as a whole process
// against cat. "--start-only" ends at once (its start-up against a plain program);
// "--loaded-libraries" lists every shared object the process has loaded.
#include "File.h"
#include "FileFlags.h"
#include "ZipFile.h"

#include <link.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

int PrintLoadedObject(struct dl_phdr_info* info, size_t, void*)
{
    if (info->dlpi_name && info->dlpi_name[0])
        printf("%s\n", info->dlpi_name);
    return 0;
}

const uint32_t kChunk = 128 * 1024;

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && strcmp(argv[1], "--start-only") == 0)
        return 0;
    if (argc == 2 && strcmp(argv[1], "--loaded-libraries") == 0) {
        dl_iterate_phdr(PrintLoadedObject, nullptr);
        return 0;
    }
    if (argc != 2) {
        fprintf(stderr, "usage: %s <archive> | --start-only | --loaded-libraries\n", argv[0]);
        return 2;
    }
    CZipFile archive;
    if (!archive.Open(argv[1], false, "/", false, FILE_ABSOLUTE)) {
        fprintf(stderr, "Cannot open the archive %s\n", argv[1]);
        return 1;
    }
    uint8_t* buffer = static_cast<uint8_t*>(malloc(kChunk));
    uint64_t expected = 0, total = 0;
    for (uint32_t i = 0; buffer && i < archive.GetEntryCount(); ++i) {
        const CZipEntry* entry = archive.GetEntry(i);
        expected += entry->m_Fields.m_UncompressedSize;
        CFile file;
        if (!file.Attach(archive.OpenEntry(entry->m_Name, FILE_READ), FILE_READ))
            break;
        for (uint32_t got; (got = file.Read(buffer, kChunk)) > 0;)
            total += got;
    }
    free(buffer);
    archive.Close();
    if (total != expected) {
        fprintf(stderr, "Read %llu of the %llu bytes of %s\n", (unsigned long long)total,
                (unsigned long long)expected, argv[1]);
        return 1;
    }
    return 0;
}
