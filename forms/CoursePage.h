#pragma once

#include <QWebEnginePage>

// One course page as the page area loads it. Each page shown gets a page
// object of its own, so whatever a page did, the next one starts afresh.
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
