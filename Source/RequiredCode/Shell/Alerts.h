// The alerts shown before the window system exists (the level-set installer runs before the
// screen opens). The title "Marlowind" and the text go to standard error; a question is asked on
// the terminal when standard input is one ("[Y/n]": empty, "y" or "yes" answer Yes, anything
// else or the end of input No) and answered No otherwise, unless the program was started with
// "--yes". Texts are formatted into at most 4,096 bytes.
#pragma once

#include <stdio.h>

enum EAlertKind
{
    kAlertNote,         // a message with one button
    kAlertCaution       // a question
};

// The two buttons of a question; item 1 is the default button, item 2 the cancel button.
struct CAlertButtons
{
    const char* m_DefaultText;
    const char* m_CancelText;
};

enum
{
    kAlertItemDefault = 1,
    kAlertItemCancel  = 2
};

// Shows the text; with buttons, asks and stores the chosen item. True when the alert was shown.
bool        ShowAlert(const char* text, EAlertKind kind, const CAlertButtons* buttons = nullptr,
                      int* outItem = nullptr);
void        ShowMessageAlert(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool        AskYesNoAlert(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "--yes" on the command line: every question is answered Yes without asking.
void        SetAlertsAnswerYes(bool yes);
// Tests give the alerts their own streams; null restores standard input and error. An input given
// here counts as a terminal when inputIsTerminal is set.
void        SetAlertStreams(FILE* input, bool inputIsTerminal, FILE* output);
