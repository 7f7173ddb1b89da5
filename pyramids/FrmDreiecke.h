#pragma once

// The pyramid window: typed text -> TDreiecke -> pyramid view and word frame; a chosen
// triangle code is passed on to every other open pyramid window.

#include "app/FrmKV.h"
#include "engine/Dreiecke.h"
#include "util/HashList.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QMenu;
class TFrameDreiecke;
class TFrameWB;

class TFrmDreiecke final : public TFrmKV {
    Q_OBJECT
public:
    enum TInputKind { Letters = 0, Numbers = 1, LettersAndNumbers = 2, Date = 3 };

    explicit TFrmDreiecke(TDocumentHost &host);

    bool Speichern(bool query) override;

    void SetInputKind(TInputKind kind);
    TInputKind InputKind() const { return m_kind; }
    QString KindTitle() const;
    void ShowPyramid(const QString &text, bool propagate);
    void ShowTriangleCode(const QString &code, bool propagate);
    void TriangleChanged();
    void FollowTriangleCode(const QString &code);
    void ShowInputPanel(bool visible);
    bool HasInputPanel() const { return m_inputPanelVisible; }
    // Puts a text into the input field as if typed there (a date through the field's mask).
    void SetInputText(const QString &text);
    void FitToPyramid();

    // The text that "Speichern" stores: the input field's, or the shown text when the window
    // has no input panel.
    QString TextToSave() const;
    const FString &PyramidKey() const { return m_pyramidKey; }
    const TDreiecke &Pyramid() const { return m_pyramid; }

    void btnAddToWBClick();
    void Pyramideanzeigen1Click();
    void Lschen1Click();

signals:
    // The user chose a triangle code here; the other pyramid windows may follow it.
    void triangleCodeChosen(const QString &code);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    // The number of digits of a text's pyramid (its top row), which TDreiecke::kMaxDigits bounds.
    static size_t PyramidDigits(const QString &text);
    static QString TooLongText(size_t digits, bool input);

private:
    void CreateFrames();
    void CreateMenus();
    QWidget *CreateInputBar();
    void CreateInputField();
    QWidget *CreateButtonBar();
    void CreateLayout(QWidget *inputBar, QWidget *buttonBar);
    void ConnectSignals();
    void SayTooLong(size_t digits, bool input);
    bool Accepts(QChar c) const;
    void UpdateButtons(const FString &testedText);

    TDreiecke m_pyramid;
    TInputKind m_kind = Letters;
    FString m_pyramidKey;
    QString m_shownText;
    bool m_propagateSelection = true;
    bool m_inputPanelVisible = true;
    size_t m_refusedDigits = 0; // of the edit the input just refused
    bool m_tooLongQueued = false;
    QWidget *m_addPanel = nullptr;
    TFrameDreiecke *FrameDreiecke1 = nullptr;
    TFrameWB *FrameWB1 = nullptr;
    QWidget *InputPanel = nullptr;
    QLineEdit *Text = nullptr;
    QPushButton *btnAddToWB = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnClose = nullptr;
    QMenu *PopupMenu1 = nullptr;
};
