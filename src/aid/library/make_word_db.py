#!/usr/bin/python3
"""Builds the answer robot's word dictionary from jieba's word list.

make_word_db.py DICT_TXT OUTPUT_DB
Every word of 2 to 5 characters (all within the basic plane, so a character is one UTF-16
unit as the program counts them) becomes a row of table ChineseWord, column Word. The file
is written beside and then renamed, so an interrupted build leaves no half file.
"""
import os
import sqlite3
import sys


def words(path):
    seen = set()
    with open(path, encoding="utf-8") as f:
        for line in f:
            word = line.split(" ", 1)[0].strip()
            if not 2 <= len(word) <= 5 or any(ord(c) > 0xFFFF for c in word):
                continue
            if word not in seen:
                seen.add(word)
                yield word


def main():
    source, target = sys.argv[1], sys.argv[2]
    temporary = target + ".part"
    if os.path.exists(temporary):
        os.remove(temporary)
    db = sqlite3.connect(temporary)
    db.execute("PRAGMA journal_mode=DELETE")
    db.execute("CREATE TABLE ChineseWord (Word TEXT)")
    db.executemany("INSERT INTO ChineseWord (Word) VALUES (?)", ((w,) for w in words(source)))
    # Asking the table for one piece at a time stays quick.
    db.execute("CREATE INDEX ChineseWordWord ON ChineseWord (Word)")
    db.commit()
    db.close()
    os.replace(temporary, target)


if __name__ == "__main__":
    main()
