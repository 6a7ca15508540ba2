/*
 * Prints alerts as plain text and, for questions, settles on one of two items. The two
 * printf-style functions format into a stack buffer and hand it to ShowAlert, which writes the
 * text and picks the item from the forced answer, a typed line or the cancel default, in that
 * order. The forced answer and the streams are file-wide state, so a change affects only alerts
 * shown after it.
 */
#include "Alerts.h"

#include <stdarg.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

namespace {

const char* const kAlertTitle = "Marlowind";
const size_t kAlertTextSize = 4096;

bool s_AnswerYes = false;
FILE* s_Input = nullptr;
bool s_InputIsTerminal = false;
FILE* s_Output = nullptr;

FILE* Input()   { return s_Input ? s_Input : stdin; }
FILE* Output()  { return s_Output ? s_Output : stderr; }

bool InputIsTerminal()
{
    // The stored flag counts only with a replaced input; while s_Input is null, standard input
    // itself is asked.
    return s_Input ? s_InputIsTerminal : isatty(STDIN_FILENO) == 1;
}

// Reads one answer line; true for Yes.
bool ReadYes(FILE* input)
{
    char line[64];
    if (!fgets(line, sizeof line, input))
        return false;                       // end of input
    size_t length = strlen(line);
    // Trimming leaves "  Yes \r\n" as "  Yes"; a line of blanks alone ends up empty, which counts
    // as Yes.
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r' || line[length - 1] == ' '))
        line[--length] = 0;
    const char* answer = line;
    while (*answer == ' ')
        ++answer;
    return *answer == 0 || !strcasecmp(answer, "y") || !strcasecmp(answer, "yes");
}

} // namespace

// The kind only chose an icon on a graphical alert; a terminal shows the text alike.
bool ShowAlert(const char* text, EAlertKind, const CAlertButtons* buttons, int* outItem)
{
    int item = kAlertItemDefault;
    FILE* output = Output();
    fprintf(output, "%s\n%s\n", kAlertTitle, text ? text : "");
    if (buttons) {
        if (s_AnswerYes) {
            item = kAlertItemDefault;
        } else if (InputIsTerminal()) {
            fputs("[Y/n] ", output);
            // The prompt has no newline, so a buffered stream could hold it back while the read
            // waits.
            fflush(output);
            item = ReadYes(Input()) ? kAlertItemDefault : kAlertItemCancel;
        } else {
            item = kAlertItemCancel;
        }
    }
    fflush(output);
    if (outItem)
        *outItem = item;
    return true;
}

void ShowMessageAlert(const char* format, ...)
{
    char text[kAlertTextSize];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    ShowAlert(text, kAlertNote);
}

bool AskYesNoAlert(const char* format, ...)
{
    char text[kAlertTextSize];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    const CAlertButtons buttons = {"Yes", "No"};
    int item = 0;
    return ShowAlert(text, kAlertCaution, &buttons, &item) && item == kAlertItemDefault;
}

void SetAlertsAnswerYes(bool yes)
{
    s_AnswerYes = yes;
}

void SetAlertStreams(FILE* input, bool inputIsTerminal, FILE* output)
{
    s_Input = input;
    s_InputIsTerminal = inputIsTerminal;
    s_Output = output;
}
