// Objects in files and in memory: the binary object form, loading an object file by name (the
// class is created from the file's first line), saving an object's text only when it changed,
// and object text in memory blocks for the clipboard.
#pragma once

#include <stdint.h>

class CClassInfo;
class CFile;
class CFileBuf;
class CJString;
class CObject;
class CObjectStream;

// The format value that opens every binary object: the float 27.0, stored as 41 D8 00 00.
const float kBinaryObjectFormat = 27.0f;

// ---- The binary form ------------------------------------------------------------------------
// The format float, in a stream tracking references the list position (first object only) and
// the identifier, the class's version value as a float, the binary-stored property values in
// declaration order and the class's own part. The version value guards the fixed layout: data
// written for another layout of the class fails to read.

void        WriteObjectBin(CObject* object, CFile& file);
// Neither resets the object nor calls PreRead or PostRead. False on a format other than 27.0, a
// stored version value different from the class's, or the first property that fails.
bool        ReadObjectBin(CObject* object, CFile& file);

// ---- Files ----------------------------------------------------------------------------------

// Reads the object's text file into the existing object (the block may name the object's class
// or a base class). A file that does not open resets the object and answers false; a failed
// read keeps what was read so far.
bool        LoadObjectFileInto(CObject* object, const char* path, uint32_t openFlags);
// Writes the object's text file with the object's own save flags added. The text is built in
// memory and the file rewritten (through a temporary file and a rename) only when its bytes
// differ. True when the file holds the object's text afterwards; false when it may not be
// written or the write failed, the old file then being left as it was.
bool        SaveObjectToFile(CObject* object, const char* path, uint32_t openFlags);

// ---- Files the user or the program wrote -----------------------------------------------------

enum EUserFileLoad {
    USER_FILE_LOADED = 0,   // read whole
    USER_FILE_MISSING,      // nothing under the name: the object keeps its defaults, nothing is said
    USER_FILE_DAMAGED       // set aside; the object keeps its defaults
};

// The largest user file the reader takes: far more than any save writes, and small enough that
// a file of garbage this long is refused in a moment rather than read line by line for minutes.
const uint64_t kMaxUserFileSize = 64u * 1024 * 1024;

// What a reader of one kind of user file asks of an object read whole beyond what the object
// reader checks (no empty entries, values that fit each other): an empty text when the object
// can be used, otherwise the reason it cannot, which makes the file damaged.
typedef CJString (*CUserFileCheck)(CObject* object);

// Reads a file the user or the program wrote into the existing object, in the non-fatal mode of
// the reader (CUserFileReadScope, ObjectStream.h). Damage -- a compressed block that cannot be
// unpacked, text the reader refuses, an object the check refuses, and something under the name
// that cannot be read as a file at all (a folder, a pipe, a file the user may not read, a file
// longer than kMaxUserFileSize, a link to nothing) -- never ends the program and
// never leaves a half-read object: the object is reset to its defaults, the file is set aside
// under a free name ("<name>.damaged", then "<name>.damaged.1", ...: an earlier copy is never
// replaced) so that the next save starts afresh without destroying what the user had, and one
// message on standard error names the file, the reason and the new name. `setAsideName`, when
// given, receives the new name without its folder (empty when the file could not be moved).
EUserFileLoad LoadUserObjectFile(CObject* object, const char* path, uint32_t openFlags,
                                 CUserFileCheck check = nullptr, CJString* setAsideName = nullptr);

// Why what lies under a user file's path (spelt as on disk) cannot be read as that file: a
// folder, a pipe or a device, an empty file, a file longer than kMaxUserFileSize, one the
// process may not read, or a link to a file that is not there. Empty when it is an ordinary
// file the process may read, or when nothing is there. A reader that took such a thing for a
// missing file would let the next save replace it without a word; one that read it would stall
// (a pipe waits for a writer, gigabytes take minutes).
CJString    WhyUserFileIsUnreadable(const char* onDiskPath);

// Sets a damaged user file aside under a free name (SetAsideDamagedFile, FolderFiles.h) and says
// so in one line on standard error: what is damaged ("The file \"...\""), why (its first line),
// the name it now has (or why it could not be moved) and what follows, each made printable.
// `setAsideName` as above. False when the file could not be moved.
bool        SetAsideDamagedUserFile(const char* path, const char* what, const CJString& reason,
                                    const char* consequence, CJString* setAsideName);

// Creates an object from an object text file: the first non-blank line names the class (an
// unknown or abstract class stops the program). The object is stored in *slot while it is
// read. Null, and *slot null, when the file does not open or the text cannot be read. With
// resave set, a successful load saves the object back when its text has changed.
CObject*    LoadObjectFromFile(const char* path, uint32_t openFlags, bool resave, CObject** slot,
                               bool trackReferences);
// The same over a buffer that is already open, without resave; the stream takes the buffer.
CObject*    LoadObjectFromFileBuf(CFileBuf* buffer, uint32_t openFlags, CObject** slot, bool trackReferences);
// Reads a class-name line, creates the object and reads it; null when the text cannot be read.
CObject*    CreateObjectFromStream(CObjectStream& stream);

// ---- Object text in memory ------------------------------------------------------------------
// These passes track references, so references between the objects of one text survive.

CObject*    CreateObjectFromMemory(const uint8_t* text, uint32_t length);
CClassInfo* GetClassInfoOfObjectText(const uint8_t* text, uint32_t length);
// A new block that the caller frees with delete[]; *length receives its size.
uint8_t*    WriteObjectTextToMemory(CObject* object, uint32_t* length);
// The texts carry each object's identifier, so two distinct objects never have equal texts.
bool        ObjectsHaveEqualText(CObject* a, CObject* b);
bool        ObjectsHaveDifferentText(CObject* a, CObject* b);
