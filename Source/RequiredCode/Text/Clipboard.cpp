/*
 * Moves text and raw flavoured data between the program and the system scrap. Flavour names are
 * first turned into four-character types, so storing and fetching agree on them. Fetching asks for
 * the size, copies the data into a new buffer and ends it with zeros; CClipboard keeps the latest
 * such buffer, and GetText copies the characters out of it. Fetch and GetText share that one
 * buffer, so a pointer from Fetch must be used before either is called again.
 */
#include "Clipboard.h"

#include "JString.h"
#include "SystemClipboard.h"

#include <new>
#include <string.h>
#include <strings.h>

namespace {

constexpr uint32_t kTypeText = MakeScrapType("TEXT");
constexpr uint32_t kTypeUnicodeText = MakeScrapType("utxt");

uint32_t FlavourType(const char* name)
{
    if (name) {
        if (!strcasecmp(name, "Text"))
            return kTypeText;
        if (!strcasecmp(name, "UnicodeText"))
            return kTypeUnicodeText;
        if (!strcasecmp(name, "CObject"))
            return MakeScrapType("CObj");
        if (!strcasecmp(name, "Dirty CObject"))
            return MakeScrapType("DCob");
    }
    // Null and unknown names share this one type, so data stored under one such name is found
    // under another.
    return MakeScrapType("????");
}

} // namespace

int32_t ClipboardPutData(const char* flavourName, const void* data, uint32_t size)
{
    ClearSystemScrap();
    return PutSystemScrapFlavor(FlavourType(flavourName), data, size);
}

uint8_t* ClipboardGetData(const char* flavourName, uint32_t* size)
{
    const uint32_t type = FlavourType(flavourName);
    uint32_t dataSize = 0;
    if (GetSystemScrapFlavorSize(type, &dataSize) != kScrapNoError)
        return nullptr;
    const uint32_t terminator = type == kTypeUnicodeText ? 2 : type == kTypeText ? 1 : 0;
    uint32_t bufferSize = dataSize + terminator;
    uint8_t* buffer = new (std::nothrow) uint8_t[bufferSize ? bufferSize : 1];
    if (!buffer)
        return nullptr;
    uint32_t copied = dataSize;
    // A byte count that differs from the size asked for above counts as a failure, so a partly
    // filled buffer is not returned.
    if (GetSystemScrapFlavorData(type, &copied, buffer) != kScrapNoError || copied != dataSize) {
        delete[] buffer;
        return nullptr;
    }
    if (type == kTypeUnicodeText) {
        if (dataSize >= 2 && ((buffer[0] == 0xFE && buffer[1] == 0xFF) || (buffer[0] == 0xFF && buffer[1] == 0xFE))) {
            // With a mark and three units, dataSize is 8 and bufferSize 10: the new buffer has 8
            // bytes, 6 of them copied, and the terminator below fills the last two.
            uint8_t* shorter = new (std::nothrow) uint8_t[bufferSize - 2];
            if (!shorter) {
                delete[] buffer;
                return nullptr;
            }
            memcpy(shorter, buffer + 2, dataSize - 2);
            delete[] buffer;
            buffer = shorter;
            bufferSize -= 2;
        }
        buffer[bufferSize - 2] = 0;
        buffer[bufferSize - 1] = 0;
    } else if (bufferSize) {
        // Text gains its terminator; any other flavour's own last byte becomes the zero.
        buffer[bufferSize - 1] = 0;
    }
    if (size)
        *size = bufferSize;
    return buffer;
}

CClipboard::~CClipboard()
{
    delete[] m_pData;
}

int32_t CClipboard::PutText(const CJString& text)
{
    if (text.IsWide())
        return ClipboardPutData("UnicodeText", text.GetWideText(), text.GetByteLength() + 2);
    return ClipboardPutData("Text", text.GetText(), text.GetLength() + 1);
}

const void* CClipboard::Fetch(const char* flavourName, uint32_t* size)
{
    uint8_t* data = ClipboardGetData(flavourName, size);
    // The old buffer goes even when the fetch failed; m_pData is then null, so nothing is freed
    // twice.
    delete[] m_pData;
    m_pData = data;
    return data;
}

bool CClipboard::GetText(CJString& text)
{
    uint32_t size = 0;
    // Unicode data that is present but empty still counts: the text becomes empty and "Text" is
    // not tried.
    if (const void* data = Fetch("UnicodeText", &size)) {
        // Whole units only: an odd byte count leaves a last unit half inside the buffer.
        const uint16_t* units = static_cast<const uint16_t*>(data);
        unsigned int length = 0;
        while (length < size / 2 && units[length])
            ++length;
        text.Assign(units, length);
        if (text.IsNarrowable())
            text.MakeNarrow();
        return true;
    }
    if (const void* bytes = Fetch("Text")) {
        text.Assign(static_cast<const char*>(bytes));
        return true;
    }
    return false;
}

CClipboard& GetClipboard()
{
    static CClipboard s_Clipboard;
    return s_Clipboard;
}
