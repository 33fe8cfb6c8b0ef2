// How a message box or an input box sits on the desktop, under any window manager or none: a
// title bar with a close button only, plain text buttons, wide enough to show its caption, in
// front with the keyboard focus, and the focus handed back to the window that had it once it
// closes. Qt-facing, for the dialog code of this folder only.
#pragma once

class QDialog;
class QString;
class QWidget;

namespace win {

// The client width a box needs for its title bar to show the caption whole: the caption in a
// bold title font, the frame's icon and close button, and the margins between them.
int CaptionClientWidth(const QString& caption);

// Sets the box's window flags; the focused control shows its cue from the start.
void PrepareBox(QDialog& box);

// Call from the box's showEvent, after the base class's (the box has its final size then, and
// Qt has made its native window but not mapped it yet): strips the theme's icons from its
// buttons, types the window for the manager, centres it on its owner (on the screen without
// one) and activates it.
void BoxShown(QDialog& box);

// Runs the box modally; afterwards the window that was active before (else fallback) is
// activated again, so the keyboard focus returns to the control that had it. Returns exec's
// result.
int RunBox(QDialog& box, QWidget* fallback);

} // namespace win
