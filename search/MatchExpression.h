#pragma once

#include <QByteArray>
#include <QStringView>

// A student's query as the full-text index's match expressions. Each word,
// and each phrase in double quotes, goes to the index as a quoted string of
// its own, so nothing typed is read as the index's own syntax: «AND», «NOT»,
// «NEAR», brackets, stars, carets and column names are words like any other.
// A phrase's words must stand together; a quote left open runs to the end.
struct MatchExpression
{
    QByteArray every; // pages with every word and phrase
    QByteArray any;   // pages with any of them
    bool IsEmpty() const { return any.isEmpty(); }
};

MatchExpression MatchExpressionOf(QStringView query);
