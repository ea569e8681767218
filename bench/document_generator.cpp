/*
 * Builds a repeatable design document as UTF-16 text and turns it into file bytes.
 * GenerateDocument works out the number of detail sheets from the wanted line count. It then
 * writes the head, a breakdown with one item per sheet, and either plain detail and unit-price
 * sheets or lettered blocks with their machine blocks, all through one Writer. The Writer joins
 * fields with tabs, ends lines with CR LF and counts lines per page, so each sheet writer calls
 * MaybeBreakPage first. Breakdown item k refers to sheet k, and each sheet refers only to
 * unit-price numbers that are actually written later.
 */
#include "document_generator.h"

#include <algorithm>
#include <initializer_list>

#include "text/numbers.h"

namespace dz::bench {

namespace {

// Checked only when a sheet starts, so a page can run past 42 lines by the rest of the sheet being
// written.
constexpr int kPageLines = 42;        // printed lines per page
// For example, 120 detail sheets share 10 unit-price sheets; GenerateDocument never makes fewer
// than one.
constexpr int kSheetsPerUnitPrice = 12;  // detail sheets per unit-price sheet
// Lettered codes cycle through 1 to 999, so sheet 1000 is written with code 1 again.
constexpr int kLetteredCodeLimit = 999;  // lettered sheet numbers stay below the next letter's start number

// Full-width digits, as the text tool prints most numbers.
Text Wide(TextView ascii) {
  // Only ASCII digits and the period are widened, by their offset from '0'; a minus sign or any
  // other character stays as it is.
  Text out(ascii);
  for (char16_t& c : out) {
    if (c >= u'0' && c <= u'9') c = static_cast<char16_t>(c - u'0' + u'０');
    else if (c == u'.') c = u'．';
  }
  return out;
}
Text Wide(int n) { return Wide(IntText(n)); }
// n/10 with one decimal, full width ("１２．６").
Text WideTenths(int n) { return Wide(IntText(n / 10) + u"." + IntText(n % 10)); }

class Writer {
 public:
  explicit Writer(Layout layout) : layout_(layout) {}

  int Lines() const { return lines_; }
  // Moves the text out, so it is called once, after the last line.
  Text Take() { return std::move(text_); }

  // An empty field still adds its tab, so trailing blank columns keep every line the same width.
  void Line(std::initializer_list<TextView> fields) {
    bool first = true;
    for (TextView field : fields) {
      if (!first) text_ += u'\t';
      text_ += field;
      first = false;
    }
    text_ += u"\r\n";
    ++lines_;
    ++page_lines_;
  }

  // Starts a new page when the current one is full: the page number or mark,
  // the office line, the project name and the column header of the part.
  void MaybeBreakPage(const std::initializer_list<TextView>& header) {
    // The furniture lines below go through Line and so count toward the new page; page_ starts at
    // 1 because the head has no page line.
    if (page_lines_ < kPageLines) return;
    ++page_;
    page_lines_ = 0;
    if (layout_ == Layout::kPlain) {
      Line({Wide(page_) + u"頁"});
      Line({u"美浜台市　都市整備部　道路河川課"});
      Line({u"工事名", kProjectName});
    } else {
      // The mark is "工事明" until GenerateDocument switches it to "Ａ" after the breakdown.
      Line({part_mark_ + u"（" + Wide(page_) + u"）"});
      Line({u"東原農林事務所　農村整備課"});
    }
    Line(header);
  }
  void SetPartMark(TextView mark) { part_mark_ = Text(mark); }

  static constexpr const char16_t* kProjectName = u"令和６年度　市道本町線ほか舗装修繕工事";

 private:
  Layout layout_;
  Text text_;
  int lines_ = 0;
  int page_ = 1;
  int page_lines_ = 0;
  Text part_mark_ = u"工事明";
};

const std::initializer_list<TextView> kBreakdownHeader = {u"費目・工種・種別・細別・規格", u"単位", u"数量",
                                                          u"単価", u"金額", u"摘要"};
const std::initializer_list<TextView> kSheetHeader = {u"名　　称", u"規　　格", u"数　量", u"単位",
                                                      u"単　価", u"金　額", u"摘　　要"};
const std::initializer_list<TextView> kLetteredHeader = {u"金", u"名　　称", u"規　　格", u"数　量",
                                                         u"単位", u"単　価", u"摘　　要"};

struct Item {
  const char16_t* name;
  const char16_t* kikaku;
  const char16_t* unit;
};
constexpr Item kItems[] = {
    {u"表層工", u"密粒度アスコン　ｔ＝５０ｍｍ", u"ｍ２"},
    {u"上層路盤工", u"粒度調整砕石　ｔ＝１５０ｍｍ", u"ｍ２"},
    {u"舗装版切断", u"アスファルト舗装版　ｔ＝１５ｃｍ以下", u"ｍ"},
    {u"区画線設置", u"溶融式　実線　１５ｃｍ", u"ｍ"},
    {u"側溝蓋設置", u"グレーチング　Ｌ＝５００", u"枚"},
    {u"発生材運搬処分", u"", u"式"},
};

// The lettered layout has one more head line, the part mark of page one.
void Head(Writer& w, Layout layout) {
  w.Line({layout == Layout::kPlain ? u"美浜台市　都市整備部　道路河川課" : u"東原農林事務所　農村整備課"});
  w.Line({u"設　　計　　書"});
  w.Line({u"．．．．．．．．．．．．．．．．．．．．"});
  w.Line({u"工　事　名", Writer::kProjectName});
  w.Line({u"工事箇所", u"美浜台市本町一丁目ほか　地内"});
  w.Line({u"工　　期", u"契約締結の翌日から令和７年３月２１日まで"});
  if (layout == Layout::kLettered) w.Line({u"工事明（１）"});
  w.Line({u"本工事費内訳書"});
  w.Line(kBreakdownHeader);
  w.Line({u"‐道路改良", u"式", u"1", u"", u"", u""});
  w.Line({u"‐‐舗装工", u"式", u"1", u"", u"", u""});
}

// The sheet code of breakdown item k: "明第k号" or "Ｂ単k号".
Text Reference(Layout layout, int k) {
  // Plain codes grow without limit; lettered codes wrap like the block titles in LetteredBlock, so
  // both always agree.
  if (layout == Layout::kPlain) return u"明第" + Wide(k) + u"号";
  return u"Ｂ単" + Wide((k - 1) % kLetteredCodeLimit + 1) + u"号";
}

// Each sheet gets two lines, plus a group line before k = 1, 11, 21 and so on; k = 11 opens group
// 2.
void Breakdown(Writer& w, Layout layout, int sheets) {
  for (int k = 1; k <= sheets; ++k) {
    w.MaybeBreakPage(kBreakdownHeader);
    if (k % 10 == 1) w.Line({u"‐‐‐舗装修繕工" + Wide(k / 10 + 1), u"式", u"1", u"", u"", u""});
    // k % 6 picks the item, so sheet 1 is the second item and sheet 6 the first; detail sheets use
    // the same rule and match their breakdown line.
    const Item& item = kItems[k % std::size(kItems)];
    w.Line({item.name, u"", u"", u"", u"", u""});
    w.Line({item.kikaku, item.unit, Wide(100 + k % 400), u"", u"", Reference(layout, k)});
  }
  // An item without a sheet.
  w.Line({u"水路蓋　グレーチング　Ｌ＝５００", u"枚", u"２４", u"", u"", u""});
  // Eleven summary lines, each written as a one-unit lump sum.
  for (const char16_t* line : {u"直接工事費", u"共通仮設費", u"共通仮設費（率分）", u"共通仮設費計", u"純工事費",
                               u"現場管理費", u"工事原価", u"一般管理費等", u"工事価格", u"消費税相当額", u"工事費計"})
    w.Line({line, u"式", u"1", u"", u"", u""});
}

// Plain layout: detail sheet k, its lines referring to unit-price sheet `unit_price`.
void PlainDetailSheet(Writer& w, int k, int unit_price) {
  // The sheet title doubles as the column header, so a page break inside this part repeats the
  // title line.
  w.MaybeBreakPage({u"明　細　表　　第　" + Wide(k) + u"　号"});
  const Item& item = kItems[k % std::size(kItems)];
  w.Line({u"明　細　表　　第　" + Wide(k) + u"　号"});
  Text title = Text(item.name) + u"　" + item.kikaku;
  w.Line({title + Text(48, u' ') + u"１００" + item.unit + u"当り"});
  w.Line(kSheetHeader);
  w.Line({u"アスファルト混合物", u"密粒度（１３）", WideTenths(100 + k % 50), u"ｔ", u"", u"", u""});
  w.Line({u"タックコート", u"ＰＫ－４", u"４３", u"Ｌ", u"", u"", u""});
  // The only line that links a detail sheet to a unit-price sheet.
  w.Line({u"アスファルトフィニッシャ運転", u"排出ガス対策型", u"０．１２", u"日", u"", u"",
          u"第" + Wide(unit_price) + u"号単価表"});
  w.Line({k % 7 == 0 ? u"土木妹一設世話後" : u"土木一般世話役", u"", u"０．３", u"人", u"", u"", u""});
  w.Line({u"特殊作業員", u"", u"０．８", u"人", u"", u"", u""});
  w.Line({u"普通作業員", u"", WideTenths(10 + k % 20), u"人", u"", u"", u""});
  w.Line({u"軽油", u"１．２号　パトロール給油", u"１８", u"Ｌ", u"", u"", u""});
  w.Line({k % 5 == 0 ? u"諾雑費" : u"諸雑費", u"", u"", u"", u"", u"", u""});
  w.Line({Wide(1 + k % 9) + u"％"});
  w.Line({u"計", u"", u"", u"", u"", u"", u""});
}

// n is the full sheet number, already offset past the last detail sheet by the caller.
void PlainUnitPriceSheet(Writer& w, int n) {
  w.MaybeBreakPage({u"単　価　表"});
  w.Line({u"第" + Wide(n) + u"号表　　アスファルトフィニッシャ運転　排出ガス対策型" + Text(30, u' ') +
          u"１日当り"});
  w.Line(kSheetHeader);
  w.Line({u"運転手（特殊）", u"", u"１", u"人", u"", u"", u""});
  w.Line({u"軽油", u"１．２号　パトロール給油", Wide(20 + n % 60), u"Ｌ", u"", u"", u""});
  w.Line({u"アスファルトフィニッシャ損料", u"排出ガス対策型", u"１．５", u"供用日", u"", u"", u""});
  w.Line({u"諸雑費", u"", u"", u"", u"", u"", u""});
  w.Line({u"２％"});
  w.Line({u"計", u"", u"", u"", u"", u"", u""});
}

// Lettered layout: a "Ｂ単" block referring to a "Ｔ単" and a "Ｃ単" block.
void LetteredBlock(Writer& w, int k, int t_sheet, int c_sheet) {
  w.MaybeBreakPage(kLetteredHeader);
  const Item& item = kItems[k % std::size(kItems)];
  w.Line({u"", u"＊＊＊＊　Ｂ単" + Wide((k - 1) % kLetteredCodeLimit + 1) + u"号　＊＊＊＊"});
  w.Line({u"", item.name, u"", u"", item.unit});
  w.Line({u"", u"", u"", u"", u"", u"", u"１０"});
  w.Line({u"", u"床掘り", u"バックホウ　山積０．８ｍ３", Wide(10 + k % 90), u"ｍ３", u"", u"Ｔ単" + Wide(t_sheet) + u"号"});
  w.Line({u"", u"ダンプトラック運転", u"１０ｔ積級", u"０．４", u"日", u"", u"Ｃ単" + Wide(c_sheet) + u"号"});
  w.Line({u"", u"殻処分", u"無筋コンクリート", u"２３", u"ｔ", u"", u"受入価格"});
  w.Line({u"", u"特殊作業員", u"", u"０．６", u"人", u"", u""});
  w.Line({u"", u"普通作業員", u"", WideTenths(10 + k % 20), u"人", u"", u""});
  w.Line({u"", u"諸雑費", u"", u"", u"", u"", u""});
  w.Line({u"", Wide(1 + k % 9) + u"％"});
  w.Line({u"", u"計"});
}

void LetteredMachineBlock(Writer& w, TextView letter, int n) {
  w.MaybeBreakPage(kLetteredHeader);
  w.Line({u"", u"＊＊＊＊　" + Text(letter) + u"単" + Wide(n) + u"号　＊＊＊＊"});
  w.Line({u"", u"バックホウ運転", u"", u"", u"日"});
  w.Line({u"", u"", u"", u"", u"", u"", u"１"});
  w.Line({u"", u"排出ガス対策型　クローラ型　山積０．８ｍ３"});
  w.Line({u"", u"運転手（特殊）", u"", u"１", u"人", u"", u""});
  w.Line({u"", u"軽油", u"１．２号　パトロール給油", Wide(40 + n % 50), u"Ｌ", u"", u""});
  w.Line({u"", u"バックホウ損料", u"排出ガス対策型　山積０．８ｍ３", u"１．５", u"供用日", u"", u""});
  w.Line({u"", u"計"});
}

}  // namespace

Text GenerateDocument(int lines, Layout layout) {
  // Lines per detail sheet, with its two breakdown lines and its share of the
  // unit-price sheets and page furniture.
  constexpr int kLinesPerSheet = 18;
  // 100000 lines give (100000 - 40) / 18 = 5553 sheets and 462 unit-price sheets; any count under
  // 58 still gives one sheet.
  const int sheets = std::max(1, (lines - 40) / kLinesPerSheet);
  const int unit_prices = std::max(1, sheets / kSheetsPerUnitPrice);
  Writer w(layout);
  Head(w, layout);
  Breakdown(w, layout, sheets);
  if (layout == Layout::kPlain) {
    // Numbers run from sheets + 1 to sheets + unit_prices, exactly the sheets written next; with
    // 5553 and 462, sheet 1 refers to 5555.
    for (int k = 1; k <= sheets; ++k) PlainDetailSheet(w, k, sheets + 1 + k % unit_prices);
    for (int n = 1; n <= unit_prices; ++n) PlainUnitPriceSheet(w, sheets + n);
  } else {
    w.SetPartMark(u"Ａ");
    // Capping at 999 keeps every Ｔ and Ｃ number a valid lettered code; t is 1 + k % pool and c is
    // 1 + (k / 3) % pool, both within the blocks written below.
    const int pool = std::min(unit_prices, kLetteredCodeLimit);
    for (int k = 1; k <= sheets; ++k) LetteredBlock(w, k, 1 + k % pool, 1 + (k / 3) % pool);
    for (int n = 1; n <= pool; ++n) LetteredMachineBlock(w, u"Ｔ", n);
    for (int n = 1; n <= pool; ++n) LetteredMachineBlock(w, u"Ｃ", n);
  }
  // A blank-page note fills up to the wanted length.
  while (w.Lines() < lines) w.Line({u"以下余白"});
  return w.Take();
}

// Writes each UTF-16 unit low byte first after the little-endian mark; surrogate pairs pass
// through as two units.
std::string EncodeTextFile(TextView document) {
  std::string bytes = "\xFF\xFE";
  bytes.reserve(2 + document.size() * 2);
  for (char16_t c : document) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

}  // namespace dz::bench
