/*
 * Holds one font file's bytes and the faces in it, and picks and subsets the face a report font
 * needs. Initialize sorts the file by its first word into three kinds: a single face, a collection
 * of faces at the offsets its header lists, or PostScript outlines with no faces. It only creates
 * the face objects; each face reads its tables when LoadFont prepares it. LoadFont matches the
 * report font's name, with Bold and Italic appended, against the faces' full names, and PackFont
 * turns the chosen face into a subset. Every face reads through a FontBuffer that points into
 * m_data, so m_data must outlive the faces.
 */
#include "export/truetype/truetypecollection.h"

#include "platform/gfx/fontdesc.h"
#include "platform/rtl/exceptions.h"

namespace ttf {

namespace {

// Names some systems give fonts in their own script, and the faces they mean.
struct Substitution {
    const char16_t *name;
    const char16_t *face;
};
constexpr Substitution kSubstitutions[] = {
    {u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF", u"MS Gothic"},
    {u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF", u"MS PGothic"},
    {u"\uFF2D\uFF33 \u660E\u671D", u"MS Mincho"},
    {u"\uFF2D\uFF33 \uFF30\u660E\u671D", u"MS PMincho"},
    {u"\u30E1\u30A4\u30EA\u30AA", u"Meiryo"},
    {u"Tahoma Bold", u"Tahoma Negreta"},
};

// Bitmap strikes, device metrics and the signature never reach a subset.
const std::vector<uint32_t> kSkipList = {Tag("EBLC"), Tag("EBDT"), Tag("hdmx"), Tag("VDMX"), Tag("DSIG")};

} // namespace

TrueTypeCollection::TrueTypeCollection() = default;
TrueTypeCollection::~TrueTypeCollection() = default;

void TrueTypeCollection::Initialize(const QByteArray &data, ChecksumFaultAction OnChecksumFault)
{
    // The old faces are dropped before m_data is replaced, because their buffers point into its
    // bytes.
    fonts_collection.clear();
    m_postScriptOutlines = false;
    m_data = data;
    FontBuffer buf(reinterpret_cast<const uint8_t *>(m_data.constData()), size_t(m_data.size()));
    // Fewer than four bytes cannot hold the kind word read next, so an empty array raises the
    // format error here.
    if (m_data.size() < 4)
        RaiseFormatError();
    const uint32_t kind = buf.u32(0);
    if (kind == 0x00010000) {
        fonts_collection.push_back(std::make_unique<TrueTypeFont>(buf, 0, OnChecksumFault));
    } else if (kind == Tag("ttcf")) {
        const uint32_t version = buf.u32(4);
        if (version != 0x00010000 && version != 0x00020000)
            throw Exception(QStringLiteral("Unknown font collection version"));
        const uint32_t numFonts = buf.u32(8);
        // Checks up front that the whole offset table (numFonts words from byte 12) lies in the
        // buffer. A damaged count therefore raises the format error before any face is made, and
        // the 64-bit product cannot overflow.
        buf.at(12, uint64_t(numFonts) * 4);
        for (uint32_t i = 0; i < numFonts; ++i)
            fonts_collection.push_back(
                std::make_unique<TrueTypeFont>(buf, buf.u32(12 + 4 * uint64_t(i)), OnChecksumFault));
    } else if (kind == Tag("OTTO")) {
        // No faces are created, so LoadFont returns null because the collection is empty.
        m_postScriptOutlines = true;
    } else {
        RaiseFormatError();
    }
}

QString TrueTypeCollection::Target(const gfx::FontDesc &font)
{
    // A name found in kSubstitutions maps straight to its face, with no Bold or Italic added.
    for (const Substitution &s : kSubstitutions)
        if (font.name == QStringView(s.name))
            return QString::fromUtf16(s.face);
    // Otherwise the style is spelled out: a bold italic font named Sans gives "Sans Bold Italic",
    // which is compared with each face's full name.
    QString target = font.name;
    if (font.bold())
        target += QLatin1String(" Bold");
    if (font.italic())
        target += QLatin1String(" Italic");
    return target;
}

TrueTypeFont *TrueTypeCollection::LoadFont(const gfx::FontDesc &font, int faceIndex)
{
    if (fonts_collection.empty())
        return nullptr;
    const QString target = Target(font);
    TrueTypeFont *found = nullptr;
    // A face index resolved by the font service, if it exists in the collection, wins over name
    // matching. An index out of range falls through to the name search.
    if (faceIndex >= 0 && size_t(faceIndex) < fonts_collection.size()) {
        found = fonts_collection[size_t(faceIndex)].get();
        found->PrepareFont(kSkipList);
    } else {
        // Faces are prepared one by one until a full name matches, so faces after the match stay
        // unprepared.
        for (const auto &f : fonts_collection) {
            f->PrepareFont(kSkipList);
            if (f->GetFullName() == target) {
                found = f.get();
                break;
            }
        }
        // When no full name matches, the first face is used, and FSubstitutionName below records
        // the swap.
        if (!found)
            found = fonts_collection.front().get();
    }
    if (found->get_SfntVersion() == Tag("OTTO")) {
        // A face of a collection with PostScript outlines.
        m_postScriptOutlines = true;
        return nullptr;
    }
    const QString fullName = found->GetFullName();
    // Empty when the face is the one asked for. Otherwise it names both, for example "Sans Bold -
    // Sans Regular".
    found->FSubstitutionName = fullName == target ? QString() : target + QLatin1String(" - ") + fullName;
    return found;
}

QByteArray TrueTypeCollection::PackFont(TrueTypeFont *ttf, const std::vector<uint32_t> &usedAlphabet)
{
    // Each value is cut to 16 bits and kept once. PackFont(true) treats the values as glyph
    // indices, not character codes.
    for (uint32_t g : usedAlphabet)
        ttf->AddCharacterToKeepList(uint16_t(g));
    return ttf->PackFont(true);
}

TrueTypeFont *TrueTypeCollection::get_Item(const QString &familyName) const
{
    // Only faces already prepared by LoadFont are compared.
    for (const auto &f : fonts_collection)
        if (f->prepared() && f->GetUniqueID() == familyName)
            return f.get();
    throw Exception(QStringLiteral("Font not found in collection"));
}

} // namespace ttf
