/*
 * Maps an item's cleaned name to a code. Labour, driver and fuel names always get a code; sundry
 * names get one only when the unit is a percent sign. On the first lookup, each table is turned
 * once into a hash map from every listed name variant to its row's code. LookUpItemCode rewrites
 * the caller's name into its cleaned form before searching, and leaves the code empty when nothing
 * matches.
 */
#include "recognition/code_tables.h"

#include <array>
#include <unordered_map>

namespace dz {

namespace {

// Labour, drivers and fuel: the names as they read after cleaning (no blanks,
// half-width katakana), in lookup order.
constexpr std::array<ItemCode, 57> kLabourCodes = {{
    {{{u"特殊作業員", u"特業員"}}, u"30002"},
    {{{u"普通作業員", u"通業員"}}, u"30003"},
    {{{u"軽作業員"}}, u"30004"},
    {{{u"造園工"}}, u"30038"},
    {{{u"法面工"}}, u"30013"},
    {{{u"とび工"}}, u"30009"},
    {{{u"石工"}}, u"30005"},
    {{{u"ﾌﾞﾛｯｸ工"}}, u"30006"},
    {{{u"電工"}}, u"30010"},
    {{{u"鉄筋工"}}, u"30011"},
    {{{u"鉄骨工"}}, u"30035"},
    {{{u"塗装工"}}, u"30036"},
    {{{u"溶接工"}}, u"30012"},
    {{{u"運転手(特殊)", u"運転手(特)"}}, u"30007"},
    {{{u"運転手(一般)"}}, u"30039"},
    {{{u"潜かん工"}}, u"30015"},
    {{{u"潜かん世話役"}}, u"30016"},
    {{{u"さく岩工"}}, u"30017"},
    {{{u"ﾄﾝﾈﾙ特殊工"}}, u"30018"},
    {{{u"ﾄﾝﾈﾙ作業員"}}, u"30019"},
    {{{u"ﾄﾝﾈﾙ世話役"}}, u"30020"},
    {{{u"橋梁特殊工", u"橋りょう特殊工"}}, u"30021"},
    {{{u"橋梁塗装工", u"橋りょう塗装工"}}, u"30022"},
    {{{u"橋梁世話役", u"橋りょう世話役"}}, u"30023"},
    {{{u"土木一般世話役", u"土木一般世話"}}, u"30001"},
    {{{u"高級船員"}}, u"30024"},
    {{{u"普通船員"}}, u"30025"},
    {{{u"潜水士"}}, u"30026"},
    {{{u"潜水連絡員"}}, u"30027"},
    {{{u"潜水送気員"}}, u"30028"},
    {{{u"山林砂防工"}}, u"30029"},
    {{{u"軌道工"}}, u"30034"},
    {{{u"型枠工", u"型わく工"}}, u"30014"},
    {{{u"大工"}}, u"30030"},
    {{{u"左官"}}, u"30031"},
    {{{u"配管工", u"配工"}}, u"30032"},
    {{{u"はつり工"}}, u"30033"},
    {{{u"防水工"}}, u"30037"},
    {{{u"板金工"}}, u"30041"},
    {{{u"ﾀｲﾙ工"}}, u"30043"},
    {{{u"ｻｯｼ工"}}, u"30044"},
    {{{u"屋根ふき工"}}, u"30100"},
    {{{u"内装工"}}, u"30095"},
    {{{u"ｶﾞﾗｽ工"}}, u"30096"},
    {{{u"建具工"}}, u"30097"},
    {{{u"ﾀﾞｸﾄ工"}}, u"30098"},
    {{{u"保温工"}}, u"30099"},
    {{{u"建築ﾌﾞﾛｯｸ工"}}, u"30262"},
    {{{u"設備機械工"}}, u"30040"},
    {{{u"交通誘導員A", u"交通誘導警備員A"}}, u"30042"},
    {{{u"交通誘導員B", u"交通誘導警備員B"}}, u"30067"},
    {{{u"助手"}}, u"30008"},
    {{{u"点検整備工"}}, u"30264"},
    {{{u"機械工"}}, u"30263"},
    {{{u"ｽﾃﾝﾚｽ溶接工"}}, u"30497"},
    {{{u"軽油"}}, u"30051"},
    {{{u"ｶﾞｿﾘﾝ"}}, u"30050"},
}};

// Sundry and rate items, only for items priced in percent; in lookup order.
// The codes -10, -11, -30, -198 and -200 are not used.
constexpr std::array<ItemCode, 43> kSundryCodes = {{
    {{{u"諸雑費", u"雑品"}}, u"-2"},
    {{{u"砂散布費", u"砂散布"}}, u"-3"},
    {{{u"油脂類"}}, u"-4"},
    {{{u"基礎砕石", u"基礎砕石費", u"雑工種(基礎砕石)"}}, u"-5"},
    {{{u"均しｺﾝｸﾘｰﾄ", u"雑工種(均しｺﾝｸﾘｰﾄ)", u"均しｺﾝｸﾘｰﾄ費"}}, u"-6"},
    {{{u"目地材", u"雑工種(目地材)"}}, u"-7"},
    {{{u"水抜ﾊﾟｲﾌﾟ", u"雑工種(水抜きﾊﾟｲﾌﾟ)"}}, u"-8"},
    {{{u"吸出防止材", u"雑工種(吸出防止材(点在))"}}, u"-9"},
    {{{u"目地･止水板"}}, u"-12"},
    {{{u"基礎材敷設転圧"}}, u"-13"},
    {{{u"均しｺﾝｸﾘｰﾄ打設"}}, u"-14"},
    {{{u"90ﾟ巻き"}}, u"-15"},
    {{{u"180ﾟ巻き"}}, u"-16"},
    {{{u"360ﾟ巻き"}}, u"-17"},
    {{{u"継手材料費率"}}, u"-18"},
    {{{u"基礎砕石費率"}}, u"-19"},
    {{{u"歩床部ｺﾝｸﾘｰﾄ"}}, u"-20"},
    {{{u"排水材設置工"}}, u"-21"},
    {{{u"基礎砕石工"}}, u"-22"},
    {{{u"敷砂工"}}, u"-23"},
    {{{u"接合費"}}, u"-24"},
    {{{u"その他材料"}}, u"-25"},
    {{{u"裏込砕石費率"}}, u"-26"},
    {{{u"天端砕石費率"}}, u"-27"},
    {{{u"ﾁｯﾋﾟﾝｸﾞ"}}, u"-28"},
    {{{u"岩盤清掃"}}, u"-29"},
    {{{u"手摺先行型枠組足場率"}}, u"-31"},
    {{{u"運般費等率", u"運搬費等率"}}, u"-32"},
    {{{u"接合材料費"}}, u"-33"},
    {{{u"敷ﾓﾙﾀﾙ材料費"}}, u"-34"},
    {{{u"付属器具損料"}}, u"-35"},
    {{{u"異形管受口部割増率"}}, u"-36"},
    {{{u"機械器具損料及び消耗品", u"機械器具損料･消耗品"}}, u"-37"},
    {{{u"雑材料", u"雑材料費"}}, u"-38"},
    {{{u"消耗品及び工具損料", u"消耗品･工具損料"}}, u"-39"},
    {{{u"据付材料費"}}, u"-40"},
    {{{u"植栽割増費"}}, u"-41"},
    {{{u"特大品割増"}}, u"-194"},
    {{{u"悪路割増"}}, u"-195"},
    {{{u"冬季割増"}}, u"-196"},
    {{{u"深夜割増"}}, u"-197"},
    {{{u"加算率､補正係数表示用", u"補正による加算額", u"市場単価×最終補正係数(%)"}}, u"-199"},
    {{{u"ﾋﾞｯﾄ等損耗費"}}, u"-201"},
}};

// Every name a table lists with the code of the first row that lists it.
using CodeIndex = std::unordered_map<TextView, TextView>;

// emplace keeps the first entry for a name, so a variant listed in two rows gets the earlier row's
// code. Empty variants (slots a row leaves unfilled) are skipped, so an empty name never matches.
CodeIndex IndexOf(std::span<const ItemCode> table) {
  CodeIndex index;
  for (const ItemCode& row : table) {
    for (TextView variant : row.names) {
      if (!variant.empty()) index.emplace(variant, row.code);
    }
  }
  return index;
}

// The code of the first row of the table that lists `name`, or nothing.
TextView FindCode(const CodeIndex& index, TextView name) {
  // A name missing from the index gives an empty view, which stands for no code.
  const auto found = index.find(name);
  return found == index.end() ? TextView() : found->second;
}

}  // namespace

// Expose the raw rows in their declared order.
std::span<const ItemCode> LabourCodeTable() { return kLabourCodes; }
std::span<const ItemCode> SundryCodeTable() { return kSundryCodes; }

// Both name and code are outputs; code is cleared first so that a failed lookup never keeps an
// earlier value.
void LookUpItemCode(Text& name, Text& code, TextView unit) {
  code.clear();
  // These function-local statics build each index only once, on the first call, and C++ makes that
  // initialization thread-safe.
  static const CodeIndex labour = IndexOf(kLabourCodes);
  static const CodeIndex sundry = IndexOf(kSundryCodes);
  // Compact and ToNarrow rewrite the caller's name in place before the lookup, even when no code
  // is found afterwards.
  name = ToNarrow(Compact(name));
  // Labour is searched first and wins: a name found in both tables gets its labour code whatever
  // the unit.
  code = FindCode(labour, name);
  if (!code.empty()) return;
  // Sundry codes apply only when the trimmed unit is exactly the ASCII % or the full-width ％, so "
  // % " matches and "%/m" does not.
  const TextView trimmed_unit = TrimView(unit);
  if (trimmed_unit == u"%" || trimmed_unit == u"％") code = FindCode(sundry, name);
}

}  // namespace dz
