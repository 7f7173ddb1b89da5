#pragma once

// Base of every document window (chart editor, pyramid window, interpretation window). The
// widget lives in a QMdiSubWindow of the main window, which is deleted on close; what the
// window needs of the program it asks its host.

#include <QPointer>
#include <QWidget>

class QMdiSubWindow;
class TDocumentHost;

class TFrmKV : public QWidget {
    Q_OBJECT
public:
    TFrmKV(TDocumentHost &host, QWidget *owner);
    ~TFrmKV() override;

    // With query set: can the window do it? Otherwise: do it. The base can do nothing.
    virtual bool Drucken(bool query);
    virtual bool Speichern(bool query);
    virtual bool Oeffnen(bool query);

    // The window's number label, "1 - ", shown at the start of its caption.
    const QString &WindowNumber() const { return m_windowNumber; }
    int HelpContext() const { return m_helpContext; }
    // Also the page of the dialogs the window starts (HelpKey::ContextFor).
    void SetHelpContext(int context);

    // The sub-window that holds this window in the main window's frame, once shown there.
    QMdiSubWindow *SubWindow() const;
    // Closes the window through its sub-window, so that its close question is asked.
    void CloseWindow();

    TDocumentHost &Host() const { return m_host; }

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FitSubWindowTitle();
    // What the sub-window's size limits follow; a layout request that leaves it unchanged
    // need not reach the sub-window.
    struct TLimits {
        QSize minimumHint, minimum, maximum;
        Qt::WindowStates state;
        bool operator==(const TLimits &) const = default;
    };
    // Compares the limits now with last (at the last request let through) and keeps them.
    bool LimitsUnchanged(TLimits &last) const;
    // Held as a plain object: its events still come while it is being destroyed.
    QPointer<QObject> m_guardedSub;
    TLimits m_lastLimits;    // at the sub-window's last layout request let through
    TLimits m_lastOwnLimits; // at the window's own

    TDocumentHost &m_host;
    QString m_windowNumber;
    int m_helpContext = 0;
};
