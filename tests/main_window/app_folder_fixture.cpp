#include "app_folder_fixture.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

#include "codepage/cp936.h"
#include "codepage/masking.h"
#include "store/store.h"

namespace torvik::testing {

namespace {

void Check(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error(what);
}

}  // namespace

AppFolder::AppFolder(const Rows& rows, bool withDictionary, bool withTmp) {
    Check(m_dir.isValid(), "no temporary folder");
    m_path = m_dir.path().toStdString() + "/";
    QDir root(m_dir.path());
    if (withTmp) {
        Check(root.mkpath("tmp"), "cannot create tmp");
        QFile welcome(file("tmp/welcome.html"));
        Check(welcome.open(QIODevice::WriteOnly), "cannot write welcome page");
        welcome.write(
            "<html><head><meta charset=\"utf-8\"><title>欢迎</title></head>"
            "<body><p>欢迎使用 Torvik</p></body></html>\r\n");
    }
    if (!withDictionary) return;
    Check(root.mkpath("data"), "cannot create data");
    const std::string dict = m_path + "data/dict.mdb";
    auto created = Connection::Create(dict, "main");
    Check(bool(created), created ? "" : created.error().message);
    auto db = Connection::Open(dict, Connection::Mode::ReadWrite);
    Check(bool(db), db ? "" : db.error().message);
    Check(bool(db->Execute("BEGIN")), "BEGIN failed");
    auto insert = PrepareRowInsert(*db, "main");
    Check(bool(insert), insert ? "" : insert.error().message);
    for (const auto& [en, cn] : rows) {
        const std::u16string maskedEn = MaskText(en, ShiftAmount);
        const std::u16string maskedCn = MaskText(cn, ShiftAmount);
        insert->bindText(1, std::u16string_view(maskedEn));
        insert->bindText(2, std::u16string_view(maskedCn));
        auto stored = insert->run();
        Check(bool(stored), stored ? "" : stored.error().message);
    }
    Check(bool(db->Execute("COMMIT")), "COMMIT failed");
}

QString AppFolder::file(const char* relative) const {
    return QString::fromStdString(m_path) + QString::fromLatin1(relative);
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
