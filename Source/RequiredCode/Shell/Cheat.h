// Typed key sequences: words registered with a callback, watched for among the characters typed
// on the keyboard; typing a word in full, in any case, calls its callback.
#pragma once

typedef void (*CheatCallback)();

class CCheatList
{
public:
                        CCheatList();
                        ~CCheatList();                    // deletes every record

    // The list keeps the text pointer: the text must live as long as the list. The first
    // registration into the process's list (GetCheatList) starts watching the keyboard's
    // characters; other lists are fed through OnCharacterTyped.
    void                Register(const char* sequence, CheatCallback callback);
    void                RemoveAll();                      // forgets every record; stays enabled or not
    void                Enable()                          { m_Enabled = 1; }
    void                Disable()                         { m_Enabled = 0; }
    // One matching step. A character that breaks a partial match never starts a new one.
    void                OnCharacterTyped(char character);

private:
    struct CRecord
    {
        const char*     m_Sequence;     // zero-terminated, the caller's
        CheatCallback   m_Callback;
        CRecord*        m_Next;
        const char*     m_Position;     // the next character to match, inside m_Sequence
    };

    CRecord*            m_Head;         // newest first; null when empty
    int                 m_Enabled;
};

CCheatList*         GetCheatList();                       // empty and disabled when created
