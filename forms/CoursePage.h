#pragma once

#include <QWebEnginePage>

// The page object the page area loads course pages into. It lasts while its
// renderer stays healthy; a page that hangs or kills its renderer gets a new
// one (see TWebBrowser).
//
// A page's script dialogs (alert, confirm, prompt) are the program's own:
// Russian, titled with its name and modal over its window.
class CoursePage final : public QWebEnginePage
{
    Q_OBJECT

public:
    CoursePage(QWebEngineProfile *profile, QObject *parent);
    Q_DISABLE_COPY_MOVE(CoursePage)

protected:
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg,
                          const QString &defaultValue, QString *result) override;

private:
    QWidget *dialogParent() const;
};
