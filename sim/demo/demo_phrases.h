#pragma once
// The shop's quick phrases when the demo starts: a category of greetings and one of
// shipping answers, written through the phrase library as the phrase panel writes them,
// so the panel and the typing aid read them as they would read the seller's own.
#include "phrases/phrase_records.h"

#include <QList>
#include <QString>

namespace kavro::demo {

struct PhraseCategory {
    QString name;
    QString description;
    QList<phrases::Phrase> phrases;
};

// Two categories, "常用问候" and "发货物流", of a stationery shop. Every phrase holding
// "发货" has a description, so the typing aid sets off the matched characters in each of
// its suggestions for that word, and no other phrase holds "货": typed "发货" brings up
// exactly the phrases that contain it.
QList<PhraseCategory> DemoPhraseBook();

struct SeededPhrases {
    QString file;         // the account's phrase file
    bool written = false; // false: it was there already, or see error
    QString error;
};

// Writes the book as the phrase file of the account's folder under programFolder (the
// folder is made when missing), each category with a new id as the panel draws one. An
// existing phrase file is left as it is: it holds the seller's phrases of an earlier run.
SeededPhrases SeedPhraseFile(const QString &programFolder, const QString &account,
                             const QList<PhraseCategory> &book);

} // namespace kavro::demo
