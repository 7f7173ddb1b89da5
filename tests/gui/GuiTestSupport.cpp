#include "GuiTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QWidget>

#include "app/Resourcereader.h"
#include "app/_main.h"

void TypeHere(QWidget *widget, const QString &text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, c.isDigit() ? Qt::Key_0 + c.digitValue() : 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

void Flush() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int ScriptedAnswerer::Message(const Dialogs::MessageRequest &request) {
    messages.push_back(request);
    if (!messageAnswers.empty()) {
        const int answer = messageAnswers.front();
        messageAnswers.pop_front();
        return answer;
    }
    return request.defaultButton ? request.defaultButton : Dialogs::Ok;
}

QStringList ScriptedAnswerer::Files(const Dialogs::FileRequest &request) {
    fileRequests.push_back(request);
    if (fileAnswers.empty())
        return {};
    QStringList answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

bool ScriptedAnswerer::Print(QPrinter *) {
    return printAnswer;
}

std::optional<QString> ScriptedAnswerer::Input(const QString &, const QString &, const QString &) {
    std::optional<QString> answer;
    if (!inputAnswers.empty()) {
        answer = std::move(inputAnswers.front());
        inputAnswers.pop_front();
    }
    return answer;
}

QStringList ScriptedAnswerer::Texts() const {
    QStringList texts;
    for (const auto &m : messages)
        texts << m.text;
    return texts;
}

void GuiTest::SetUp() {
    home = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(home->isValid());
    qputenv("XDG_DATA_HOME", home->path().toLocal8Bit());
    qputenv("HOME", home->path().toLocal8Bit());
    Dialogs::SetAnswerer(&answerer);
}

void GuiTest::TearDown() {
    main.reset();
    for (QWidget *w : QApplication::topLevelWidgets())
        w->deleteLater();
    QApplication::processEvents();
    Dialogs::SetAnswerer(nullptr);
}

TMain &GuiTest::StartMain() {
    main = std::make_unique<TMain>();
    main->show();
    QApplication::setActiveWindow(main.get());
    main->FormCreate();
    return *main;
}

QString GuiTest::DataFolder() const {
    return home->path() + QStringLiteral("/Kalvora/");
}

QByteArray GuiTest::ReadFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray GuiTest::FactoryBytes() {
    return Resource::TBinary(QStringLiteral("WB")).Bytes();
}
