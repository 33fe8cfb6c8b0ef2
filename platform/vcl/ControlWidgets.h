// The Qt widgets under the standard controls: a push button that can grow a drop-down part, a
// multi-line editor that appends without reading its text back, a line editor with an input limit
// that spares text set by the program.
#pragma once

#include <QIcon>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QValidator>

namespace vcl::widgets {

// A push button. As a split button it draws a drop-down part, SplitPartWidth pixels wide, at its
// right edge; a press or release there is no click of the button. An image is shown beside the
// text, or alone when the button is set to show only its image.
class SplitPushButton : public QPushButton {
public:
    static constexpr int SplitPartWidth = 20;

    explicit SplitPushButton(QWidget* parent = nullptr);

    void setSplit(bool on);
    bool isSplit() const { return split_; }
    // Whether a point (in widget coordinates) lies on the drop-down part.
    bool inSplitPart(QPoint pos) const;
    bool splitPartDown() const { return splitDown_; }

    void setImage(const QIcon& icon);
    const QIcon& image() const { return image_; }
    void setImageOnly(bool on);
    bool imageOnly() const { return imageOnly_; }
    // True when the button shows its image and not its text.
    bool showsImageOnly() const { return imageOnly_ && !image_.isNull(); }

protected:
    bool hitButton(const QPoint& pos) const override;
    // Return and keypad Enter press the focused button, as Space does.
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool split_ = false;
    bool splitDown_ = false;
    bool imageOnly_ = false;
    QIcon image_;
};

// A multi-line editor whose text is addressed as Windows text: lines joined by CR LF. Text set
// with setTextQuietly raises no textChanged; replaceSelection does, like a user's edit. Tab and
// Shift+Tab move the focus on, as in a Windows memo that does not want tabs; Ctrl+Tab types a tab.
class MemoEditor : public QPlainTextEdit {
public:
    explicit MemoEditor(QWidget* parent = nullptr);

    // Line breaks in the incoming text may be CR LF, LF or a lone CR; each starts a new line.
    void setTextQuietly(const QString& text);
    // The whole text with CR LF between lines.
    QString crlfText() const;
    // True when the last line is empty: the text is empty or ends with a line break. Constant time.
    bool endsWithEmptyLine() const;

    void moveCaretToStart();
    void moveCaretToEnd();
    // Replaces the selection (or inserts at the caret), leaves the caret after the new text,
    // scrolls it into view and reports the change.
    void replaceSelection(const QString& text);

    // Converts CR LF, LF and lone CR into the editor's own line separator.
    static QString toEditorBreaks(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A line editor with a character limit for what the user enters. Unlike QLineEdit's maxLength the
// limit never cuts text that the program sets, and a text longer than the limit can still be
// shortened by the user. A limit of 0 means no limit.
class LimitedLineEdit : public QLineEdit {
public:
    explicit LimitedLineEdit(QWidget* parent = nullptr);

    void setInputLimit(int limit);
    int inputLimit() const { return limit_; }
    // Sets the text as the program does: never refused by the limit; textChanged only on a change.
    void setProgramText(const QString& text);
    // The character shown in place of every character; 0 shows the text.
    void setMaskCharacter(QChar c);
    QChar maskCharacter() const { return mask_; }

private:
    class LimitValidator : public QValidator {
    public:
        explicit LimitValidator(LimitedLineEdit& owner) : QValidator(&owner), owner_(owner) {}
        State validate(QString& input, int& pos) const override;

    private:
        LimitedLineEdit& owner_;
    };

    int limit_ = 0;
    int acceptedLength_ = 0;
    bool programSetting_ = false;
    QChar mask_;
};

} // namespace vcl::widgets
