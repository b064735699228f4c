// SPDX-License-Identifier: GPL-3.0-or-later
#include "app_folder_fixture.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

#include "codepage/cp936.h"

namespace torvik::testing {

AppFolder::AppFolder(const Rows& rows, bool withDictionary, bool withTmp, bool indexed) {
    if (withTmp) {
        QFile welcome(file("tmp/welcome.html"));
        if (!QDir().mkpath(file("tmp")) || !welcome.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write tmp/welcome.html");
        welcome.write(
            "<html><head><meta charset=\"utf-8\"><title>欢迎</title></head>"
            "<body><p>欢迎使用 Torvik</p></body></html>\r\n");
    }
    if (withDictionary) test::MakeDictionary(path() + "data/dict.mdb", rows, indexed);
}

QString AppFolder::file(const char* relative) const {
    return QString::fromStdString(path()) + QString::fromLatin1(relative);
}

QByteArray AppFolder::read(const char* relative) const {
    QFile f(file(relative));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

QString AppFolder::readPage(const char* relative) const {
    const QByteArray bytes = read(relative);
    auto text = cp936::Decode(std::string_view(bytes.constData(), bytes.size()));
    return text ? QString::fromStdU16String(text.value()) : QString();
}

AppFolder::Rows SampleRows() {
    return {
        {u"gear", u"齿轮"},    {u"gear box", u"齿轮箱"}, {u"bevel gear", u"锥齿轮"},
        {u"bearing", u"轴承"}, {u"shaft", u"轴"},        {u"a > b", u"大于"},
    };
}

}  // namespace torvik::testing
