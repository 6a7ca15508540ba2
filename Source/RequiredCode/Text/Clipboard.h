// The text clipboard of the process and the flavoured data operations the object clipboard of
// the editors uses. Flavour names ("Text", "UnicodeText", "CObject", "Dirty CObject") ignore
// case; any other name is its own type '????'. Main thread only.
#pragma once

#include <stdint.h>

class CJString;

class CClipboard
{
public:
                    CClipboard() = default;
                    ~CClipboard();
                    CClipboard(const CClipboard&) = delete;
    CClipboard&     operator=(const CClipboard&) = delete;

    // 8-bit text goes out as "Text" with its zero byte, 16-bit text as "UnicodeText" with a zero
    // unit. Returns the clipboard's result, 0 when it was stored.
    int32_t         PutText(const CJString& text);
    // The flavour's data, kept until the next fetch or exit (the previous fetch's buffer is
    // freed now); null when the flavour is absent. size, when given, receives the buffer's size.
    const void*     Fetch(const char* flavourName, uint32_t* size = nullptr);
    // 16-bit text first (narrowed when every character is below 256), then 8-bit text; false,
    // with the text unchanged, when the clipboard holds neither.
    bool            GetText(CJString& text);

private:
    uint8_t*        m_pData = nullptr;      // the buffer fetched last
};

CClipboard&     GetClipboard();

// Replaces the clipboard's contents with size bytes under the flavour's type; 0 when stored.
int32_t         ClipboardPutData(const char* flavourName, const void* data, uint32_t size);
// A new buffer (release with delete[]) with the flavour's data and its terminator: two zero
// bytes after "UnicodeText" (whose byte-order mark of either order is dropped, the units kept
// as they are), one after "Text"; any other flavour has its own last byte set to zero. Null
// when the flavour is absent or memory runs out. size receives the buffer's size.
uint8_t*        ClipboardGetData(const char* flavourName, uint32_t* size = nullptr);
