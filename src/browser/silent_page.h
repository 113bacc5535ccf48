#pragma once
// A page that never opens a window of its own: no script dialogs, no console output, no
// file picker, no permission prompts, no new windows (each request is reported instead).
#include <QWebEnginePage>

namespace kavro::browser {

class SilentPage final : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit SilentPage(QObject *parent = nullptr);

Q_SIGNALS:
    // A link or script asked for a new window; none was opened.
    void newWindowRefused(const QUrl &url);

protected:
    void javaScriptAlert(const QUrl &origin, const QString &message) override;
    bool javaScriptConfirm(const QUrl &origin, const QString &message) override;
    bool javaScriptPrompt(const QUrl &origin, const QString &message, const QString &defaultValue,
                          QString *result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int line,
                                  const QString &source) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList &oldFiles,
                            const QStringList &acceptedMimeTypes) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
};

} // namespace kavro::browser
