/*
 * Builds a demonstration contest in an empty contest database: rounds, questions (plain, media and
 * a title page), teams with drawn portraits, judges, audience members, performances, vote items,
 * keypad options, prizes, rules and media pages with their menu entries, and the final-score rows
 * of the score sheet. The content lives in constant tables that insertContest walks in a fixed
 * order through Writer, which prepares and binds each statement and records the text of the
 * failing one. installDemoContest refuses a database whose sttx, question or groupname table has
 * rows or cannot be counted. It wraps every insert in one transaction that is rolled back on any
 * failure, and then calls ContestDatabase::ensurePersonColumns. Judge portraits are drawn by the
 * same function both for the bytes stored in PingWei and, through writeDemoJudgePortraits, for the
 * files named in ZHAOPIAN.
 */
#include "democontest.h"

#include "contestdb.h"
#include "wholefile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <QRadialGradient>
#include <iterator>

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace qs {

namespace {

// Where a demo judge's portrait file lies in the contest folder (ZHAOPIAN).
QString demoJudgePortraitFile(int number) { return QStringLiteral("Res\\judges\\judge%1.jpg").arg(number); }

// Every text from the tables passes through here before binding, because the literals are UTF-8
// byte strings.
QString u(const char *text) { return QString::fromUtf8(text); }

// One sttx row. category is the lb digit of RoundCategory, answerTime the "mm:ss" text stored in
// dtsj, points goes to fz and ratio to jfb.
struct Round
{
    const char *name;
    int category;
    const char *answerTime;
    double points;
    double ratio;
    const char *disappear; // "消失" or "不消失"
    // A path relative to the program folder, empty for rounds without slides; only the
    // presentation-category round sets it.
    const char *presentation;
};

// clang-format off
// Rounds in playing order; their position is txno.
const Round kRounds[] = {
    {"必答题", 1, "00:30", 10, 1, "消失", ""},
    {"抢答题", 0, "00:20", 10, 1, "消失", ""},
    {"选组答题", 2, "00:30", 20, 1, "不消失", ""},
    {"10分风险题", 3, "00:30", 10, 1, "不消失", ""},
    {"20分风险题", 3, "00:45", 20, 1, "不消失", ""},
    {"30分风险题", 3, "01:00", 30, 1, "不消失", ""},
    {"快答题", 4, "00:10", 5, 1, "不消失", ""},
    {"共答题", 5, "00:20", 10, 1, "不消失", ""},
    {"才艺展示", 6, "03:00", 10, 1, "不消失", ""},
    {"观众表决", 7, "00:30", 10, 1, "不消失", ""},
    {"安全知识讲座", 8, "10:00", 0, 1, "不消失", "Res\\ppt\\安全知识讲座.pdf"},
};

// One question row. round must equal a Round name, because it is stored as tx; group is xz and
// stays 0 for rounds without question groups.
struct Question
{
    const char *round;
    int group; // xz
    const char *type;
    const char *text;
    const char *answer;
};

// These type names are stored unchanged in question.type.
const char *const kSingle = "单选题";
const char *const kMultiple = "多选题";
const char *const kTrueFalse = "判断题";
const char *const kFillIn = "填空题";
const char *const kOpen = "问答题";

// Numbered in order within each round (stno 1, 2, …).
const Question kQuestions[] = {
    // 必答题
    {"必答题", 0, kSingle, "我国安全生产工作的方针是（  ）。\nA. 安全第一、预防为主、综合治理\nB. 安全为了生产、生产必须安全\nC. 管生产必须管安全\nD. 以人为本、安全发展", "A"},
    {"必答题", 0, kSingle, "我国每年的“安全生产月”是几月？\nA. 3月\nB. 6月\nC. 9月\nD. 11月", "B"},
    {"必答题", 0, kTrueFalse, "生产经营单位的主要负责人是本单位安全生产第一责任人。", "对"},
    {"必答题", 0, kSingle, "发生火灾时，应拨打的报警电话是（  ）。\nA. 110\nB. 119\nC. 120\nD. 122", "B"},
    {"必答题", 0, kFillIn, "安全色中，红色表示禁止、停止，黄色表示（  ）。", "警告、注意"},
    {"必答题", 0, kSingle, "安全设施必须与主体工程“三同时”，下列不属于“三同时”的是（  ）。\nA. 同时设计\nB. 同时施工\nC. 同时投入生产和使用\nD. 同时验收备案", "D"},
    {"必答题", 0, kTrueFalse, "从业人员发现直接危及人身安全的紧急情况时，有权停止作业或者在采取可能的应急措施后撤离作业场所。", "对"},
    {"必答题", 0, kSingle, "燃烧必须同时具备的三个条件是可燃物、助燃物和（  ）。\nA. 风\nB. 点火源\nC. 温度计\nD. 水蒸气", "B"},
    {"必答题", 0, kOpen, "使用手提式干粉灭火器的基本步骤是什么？", "提、拔、握、压：提起灭火器，拔掉保险销，握住喷管对准火焰根部，压下压把喷射。"},
    {"必答题", 0, kSingle, "一般环境条件下，允许人体持续接触的安全电压是（  ）。\nA. 24V\nB. 36V\nC. 110V\nD. 220V", "B"},
    {"必答题", 0, kTrueFalse, "劳动防护用品应由从业人员自行购买，费用由个人承担。", "错"},
    {"必答题", 0, kSingle, "“三级安全教育”是指（  ）。\nA. 厂级、车间级、班组级\nB. 国家级、省级、市级\nC. 初级、中级、高级\nD. 岗前、岗中、岗后", "A"},

    // 抢答题
    {"抢答题", 0, kSingle, "全国消防日是每年的（  ）。\nA. 1月19日\nB. 6月16日\nC. 11月9日\nD. 12月2日", "C"},
    {"抢答题", 0, kSingle, "电气设备着火时，首先应（  ）。\nA. 用水扑救\nB. 切断电源\nC. 打开门窗通风\nD. 用湿棉被覆盖", "B"},
    {"抢答题", 0, kTrueFalse, "火灾逃生时可以乘坐电梯快速撤离。", "错"},
    {"抢答题", 0, kSingle, "在坠落高度基准面（  ）米及以上有可能坠落的高处进行的作业称为高处作业。\nA. 1.5\nB. 2\nC. 3\nD. 5", "B"},
    {"抢答题", 0, kFillIn, "事故调查处理“四不放过”原则中，第一个“不放过”是（  ）。", "事故原因未查清不放过"},
    {"抢答题", 0, kSingle, "心肺复苏时，成人胸外按压的频率应为每分钟（  ）次。\nA. 60～80\nB. 80～100\nC. 100～120\nD. 120～140", "C"},
    {"抢答题", 0, kSingle, "安全标志分为禁止标志、警告标志、指令标志和（  ）。\nA. 提示标志\nB. 危险标志\nC. 通行标志\nD. 消防标志", "A"},
    {"抢答题", 0, kTrueFalse, "特种作业人员必须经专门的安全作业培训，取得相应资格，方可上岗作业。", "对"},
    {"抢答题", 0, kSingle, "“三违”是指违章指挥、违章作业和（  ）。\nA. 违反操作规程\nB. 违反劳动纪律\nC. 违反交通规则\nD. 违反工艺纪律", "B"},
    {"抢答题", 0, kSingle, "灭火器压力表的指针指在（  ）区域时，表示压力正常。\nA. 红色\nB. 黄色\nC. 绿色\nD. 白色", "C"},
    {"抢答题", 0, kFillIn, "发现有人触电，首先应（  ）。", "立即使触电者脱离电源（切断电源或用干燥的绝缘物挑开电线）"},
    {"抢答题", 0, kSingle, "进入有限空间作业应遵循的原则是（  ）。\nA. 先检测、再作业、后通风\nB. 先通风、再检测、后作业\nC. 先作业、再通风、后检测\nD. 先通风、再作业、后检测", "B"},
    {"抢答题", 0, kTrueFalse, "被开水烫伤后，应立即用流动的冷水冲洗伤处。", "对"},
    {"抢答题", 0, kSingle, "室内发生燃气泄漏时，下列做法正确的是（  ）。\nA. 立即打开排风扇\nB. 先打电话报警再关阀门\nC. 关闭气源阀门、打开门窗通风\nD. 开灯查找泄漏点", "C"},
    {"抢答题", 0, kSingle, "驾驶人血液中酒精含量达到每100毫升（  ）毫克及以上属于醉酒驾驶。\nA. 20\nB. 50\nC. 80\nD. 100", "C"},

    // 选组答题: 1 消防安全, 2 用电安全, 3 应急救护
    {"选组答题", 1, kSingle, "扑救可燃气体火灾，首先应（  ）。\nA. 用水冷却\nB. 关闭气源阀门\nC. 用沙土覆盖\nD. 打开门窗", "B"},
    {"选组答题", 1, kTrueFalse, "楼梯间、疏散通道内可以临时堆放杂物，只要不影响通行即可。", "错"},
    {"选组答题", 1, kSingle, "火场逃生时，应用湿毛巾捂住口鼻，并（  ）。\nA. 直立快跑\nB. 低姿弯腰前进\nC. 大声呼喊\nD. 跳楼逃生", "B"},
    {"选组答题", 1, kFillIn, "灭火的四种基本方法是冷却法、窒息法、隔离法和（  ）。", "化学抑制法"},
    {"选组答题", 2, kSingle, "用于人身触电保护的剩余电流动作保护器，其额定动作电流一般不大于（  ）。\nA. 10mA\nB. 30mA\nC. 100mA\nD. 300mA", "B"},
    {"选组答题", 2, kTrueFalse, "可以用湿手触摸开关、插座等电器设备。", "错"},
    {"选组答题", 2, kSingle, "电线老化、绝缘破损时，应当（  ）。\nA. 用胶布缠好继续使用\nB. 及时更换\nC. 用塑料袋包裹\nD. 不必处理", "B"},
    {"选组答题", 2, kFillIn, "雷雨天气在户外，不要在（  ）下避雨。", "大树（孤立的高大树木、电线杆）"},
    {"选组答题", 3, kSingle, "成人心肺复苏时，胸外按压与人工呼吸的比例为（  ）。\nA. 15:1\nB. 15:2\nC. 30:1\nD. 30:2", "D"},
    {"选组答题", 3, kTrueFalse, "发现伤员骨折时，应先固定再搬运。", "对"},
    {"选组答题", 3, kSingle, "对外伤出血最常用、最有效的临时止血方法是（  ）。\nA. 直接压迫止血\nB. 涂抹牙膏\nC. 用冷水冲洗\nD. 用热毛巾敷", "A"},
    {"选组答题", 3, kFillIn, "成人胸外按压的深度为（  ）厘米。", "5～6"},

    // 10分风险题
    {"10分风险题", 0, kSingle, "现行《中华人民共和国安全生产法》最近一次修正后自（  ）起施行。\nA. 2014年12月1日\nB. 2021年9月1日\nC. 2022年1月1日\nD. 2019年6月1日", "B"},
    {"10分风险题", 0, kTrueFalse, "生产经营单位可以与从业人员订立协议，免除或者减轻其对从业人员因生产安全事故伤亡依法应承担的责任。", "错"},
    {"10分风险题", 0, kSingle, "安全帽的主要作用是（  ）。\nA. 防止头部受到冲击伤害\nB. 防晒\nC. 保暖\nD. 装饰", "A"},
    {"10分风险题", 0, kSingle, "疏散指示标志的颜色通常为（  ）。\nA. 红色\nB. 黄色\nC. 绿色\nD. 蓝色", "C"},
    {"10分风险题", 0, kTrueFalse, "干粉灭火器可以扑救带电设备的初起火灾。", "对"},
    {"10分风险题", 0, kFillIn, "我国道路交通事故报警电话是（  ）。", "122"},
    {"10分风险题", 0, kSingle, "指令标志的含义是（  ）。\nA. 禁止人们的不安全行为\nB. 提醒人们注意可能发生的危险\nC. 强制人们必须做出某种动作或采取防范措施\nD. 向人们提供某种信息", "C"},
    {"10分风险题", 0, kTrueFalse, "发生地震时，身处高楼应立即乘电梯下楼。", "错"},

    // 20分风险题
    {"20分风险题", 0, kSingle, "根据《生产安全事故报告和调查处理条例》，造成3人以上10人以下死亡的事故属于（  ）。\nA. 特别重大事故\nB. 重大事故\nC. 较大事故\nD. 一般事故", "C"},
    {"20分风险题", 0, kSingle, "事故发生后，单位负责人接到报告后，应当于（  ）内向有关部门报告。\nA. 30分钟\nB. 1小时\nC. 2小时\nD. 24小时", "B"},
    {"20分风险题", 0, kFillIn, "生产经营单位的应急预案分为综合应急预案、专项应急预案和（  ）。", "现场处置方案"},
    {"20分风险题", 0, kTrueFalse, "生产经营单位新建、改建、扩建工程项目的安全设施投资应当纳入建设项目概算。", "对"},
    {"20分风险题", 0, kSingle, "有限空间作业时，作业环境中的氧含量应保持在（  ）。\nA. 15%～18%\nB. 19.5%～23.5%\nC. 25%～30%\nD. 10%～15%", "B"},
    {"20分风险题", 0, kMultiple, "下列属于从业人员安全生产义务的有（  ）。\nA. 遵守安全生产规章制度和操作规程\nB. 正确佩戴和使用劳动防护用品\nC. 接受安全生产教育和培训\nD. 发现事故隐患及时报告", "ABCD"},
    {"20分风险题", 0, kSingle, "进行动火作业前，必须办理（  ）。\nA. 工作证\nB. 动火作业许可证\nC. 出入证\nD. 健康证", "B"},
    {"20分风险题", 0, kTrueFalse, "从业人员不服从管理、违反安全生产规章制度的，由生产经营单位给予批评教育，依照有关规章制度给予处分。", "对"},

    // 30分风险题
    {"30分风险题", 0, kOpen, "《安全生产法》规定的安全生产工作机制包括哪几个方面？", "生产经营单位负责、职工参与、政府监管、行业自律和社会监督。"},
    {"30分风险题", 0, kOpen, "“三管三必须”的内容是什么？", "管行业必须管安全、管业务必须管安全、管生产经营必须管安全。"},
    {"30分风险题", 0, kOpen, "事故调查处理的“四不放过”原则是什么？", "事故原因未查清不放过、责任人员未处理不放过、整改措施未落实不放过、有关人员未受到教育不放过。"},
    {"30分风险题", 0, kMultiple, "下列属于安全色的有（  ）。\nA. 红色\nB. 蓝色\nC. 黄色\nD. 绿色", "ABCD"},
    {"30分风险题", 0, kOpen, "烫伤急救的“冲、脱、泡、盖、送”五字诀分别指什么？", "冲：用流动冷水冲洗；脱：小心脱去衣物；泡：冷水浸泡；盖：用干净布料覆盖；送：及时送医。"},
    {"30分风险题", 0, kSingle, "根据《生产安全事故报告和调查处理条例》，造成30人以上死亡的事故属于（  ）。\nA. 特别重大事故\nB. 重大事故\nC. 较大事故\nD. 一般事故", "A"},
    {"30分风险题", 0, kOpen, "燃烧的三要素是什么？", "可燃物、助燃物（氧化剂）、点火源。"},
    {"30分风险题", 0, kMultiple, "发生火灾时，下列做法正确的有（  ）。\nA. 用湿毛巾捂住口鼻\nB. 低姿沿疏散指示方向撤离\nC. 乘坐电梯逃生\nD. 身上着火时就地打滚压灭火苗", "ABD"},

    // 快答题: three groups of four true-or-false questions
    {"快答题", 1, kTrueFalse, "安全出口的门可以上锁，以防外人进入。", "错"},
    {"快答题", 1, kTrueFalse, "使用灭火器灭火时，应对准火焰根部喷射。", "对"},
    {"快答题", 1, kTrueFalse, "在禁止吸烟的场所吸烟是违章行为。", "对"},
    {"快答题", 1, kTrueFalse, "可以用铜丝代替保险丝。", "错"},
    {"快答题", 2, kTrueFalse, "进入施工现场必须正确佩戴安全帽。", "对"},
    {"快答题", 2, kTrueFalse, "发现有人煤气中毒，应立即打开门窗通风，并将中毒者移到空气新鲜处。", "对"},
    {"快答题", 2, kTrueFalse, "机动车驾驶人在驾驶过程中可以拨打、接听手持电话。", "错"},
    {"快答题", 2, kTrueFalse, "消防车通道可以临时停放车辆。", "错"},
    {"快答题", 3, kTrueFalse, "工作场所的安全警示标志可以随意拆除。", "错"},
    {"快答题", 3, kTrueFalse, "电动自行车可以在楼道内停放充电。", "错"},
    {"快答题", 3, kTrueFalse, "发生生产安全事故后，应当妥善保护事故现场。", "对"},
    {"快答题", 3, kTrueFalse, "应急演练是检验应急预案的有效手段。", "对"},

    // 共答题: answered by keypad, the answer is the option letters
    {"共答题", 0, kSingle, "我国的急救电话是（  ）。\nA. 110\nB. 119\nC. 120\nD. 122", "C"},
    {"共答题", 0, kSingle, "警告标志的颜色是（  ）。\nA. 红色\nB. 黄色\nC. 蓝色\nD. 绿色", "B"},
    {"共答题", 0, kSingle, "下列物品着火时，不能用水扑救的是（  ）。\nA. 木材\nB. 纸张\nC. 金属钠\nD. 棉布", "C"},
    {"共答题", 0, kSingle, "全国“119”消防宣传月是每年的（  ）。\nA. 6月\nB. 9月\nC. 10月\nD. 11月", "D"},
    {"共答题", 0, kMultiple, "下列属于劳动防护用品的有（  ）。\nA. 安全帽\nB. 安全带\nC. 防护眼镜\nD. 手机", "ABC"},
    {"共答题", 0, kSingle, "发现初起火灾，第一时间应（  ）。\nA. 离开现场不管\nB. 及时报警并组织扑救\nC. 收拾贵重物品\nD. 等待消防车", "B"},
    {"共答题", 0, kSingle, "禁止标志的几何图形是（  ）。\nA. 带斜杠的圆环\nB. 正三角形\nC. 圆形\nD. 正方形", "A"},
    {"共答题", 0, kSingle, "指令标志的几何图形是（  ）。\nA. 带斜杠的圆环\nB. 正三角形\nC. 圆形\nD. 正方形", "C"},
    {"共答题", 0, kMultiple, "下列行为属于“三违”的有（  ）。\nA. 违章指挥\nB. 违章作业\nC. 违反劳动纪律\nD. 加班加点", "ABC"},
    {"共答题", 0, kSingle, "使用灭火器扑救室外火灾时，人应站在（  ）。\nA. 下风方向\nB. 上风方向\nC. 任意方向\nD. 火焰正中", "B"},
    {"共答题", 0, kTrueFalse, "安全帽受过一次强烈冲击后，只要外观完好仍可继续使用。\nA. 正确\nB. 错误", "B"},
    {"共答题", 0, kMultiple, "下列属于生产经营单位应急预案种类的有（  ）。\nA. 综合应急预案\nB. 专项应急预案\nC. 现场处置方案\nD. 个人旅游计划", "ABC"},
};

// A question with a media file. Its stno is not listed here but computed at insert time as one
// past the round's highest number.
struct MediaQuestion
{
    const char *round;
    const char *type;
    const char *text;
    const char *answer;
    const char *kind; // tss: "1" picture, "2" video, "3" sound
    const char *file; // wenjian, under the program folder (drawn at build time)
};

// Numbered after the round's plain questions: one of each media kind, so a
// newcomer can rehearse "播放" (F9) and the play button.
const MediaQuestion kMediaQuestions[] = {
    {"必答题", kSingle, "请看图片：这个安全标志表示什么？\nA. 禁止烟火\nB. 禁止吸烟\nC. 当心火灾\nD. 禁止通行", "B", "1", "Res\\media\\安全标志.jpg"},
    {"必答题", kFillIn, "请听录音：录音中提到的火警电话是多少？", "119", "3", "Res\\media\\火警电话.wav"},
    {"必答题", kOpen, "请观看视频：手提式灭火器的使用分哪四步？", "提、拔、握、压", "2", "Res\\media\\灭火器使用.avi"},
};

// Title page of a round (stno 9999).
const char *const kTitleRound = "必答题";
// Stored as the round's title page, with stno 9999 and no type, answer or option count.
const char *const kTitleText = "必答题规则\n各代表队按编号顺序依次选题作答，每题10分，答题时间30秒。\n答对得分，答错或超时不得分，也不扣分。";

// One groupname row; the team's number and buzzer ID come from its position in kTeams.
struct Team
{
    const char *name;
    const char *introduction;
};

// Number is the position (1 … 8); the hardware ID printed on the team's
// buzzer is 10 + number (11 … 18), clear of the timer display's unit
// (QDQ_JSPH, 4) and the host's unit (QDQ_ZKIDH, 10), so no team's score
// display shows the clock.
constexpr int kTeamHandsetBase = 10;

// Eight teams, so groupno runs 1..8 and the buzzer IDs 11..18.
const Team kTeams[] = {
    {"红星安全队", "来自机械制造公司，队员平均从事安全管理工作八年，擅长现场隐患排查。"},
    {"蓝天卫士队", "来自化工园区管委会，曾获园区应急演练一等奖。"},
    {"绿洲先锋队", "来自供水集团，团队口号：安全无小事，责任重于山。"},
    {"金盾守护队", "来自物流公司，熟悉道路运输安全和仓储消防。"},
    {"银河护航队", "来自电力公司，以用电安全和电气作业见长。"},
    {"Let's Go青年队", "由五家企业的青年安全员联合组成，平均年龄二十六岁。"},
    {"紫荆平安队", "来自建筑工程公司，长期奋战在施工一线。"},
    {"钢铁长城队", "来自钢铁集团，坚持“人人讲安全、个个会应急”。"},
};

// One PingWei row; the judge's number comes from its position and sets BH, comID, the portrait
// colour and the portrait file name.
struct Judge
{
    const char *name;
    const char *introduction;
};

// Five judges, numbered 1..5, with comID "101".."105".
const Judge kJudges[] = {
    {"张建国", "市应急管理局安全生产专家，高级工程师，从事安全生产监管工作二十余年。"},
    {"李秀英", "市消防救援支队防火监督处处长。"},
    {"王志强", "注册安全工程师，某大型制造企业安全总监。"},
    {"刘海燕", "市红十字会应急救护培训师。"},
    {"陈明", "市总工会劳动保护部部长。"},
};

// Twenty audience members; each gets bh and ComID equal to its position, 1..20.
const char *const kAudience[] = {"赵磊", "钱芳", "孙伟", "周敏", "吴涛", "郑丽", "冯强", "陈静", "褚军", "卫红",
                                 "蒋勇", "沈娟", "韩斌", "杨雪", "朱亮", "秦燕", "尤刚", "许婷", "何平", "吕娜"};

// What each team performs in the scoring round (PF_XM, BH = group number).
const char *const kPerformances[] = {
    "<p><b>情景剧《隐患就在身边》</b></p><p>再现车间一天里的三处隐患，以及班组长如何带领大家排查整改。</p>",
    "<p><b>快板《安全生产记心间》</b></p><p>用快板说唱安全生产法的要点。</p>",
    "<p><b>歌曲《平安是福》</b></p><p>全队合唱，献给坚守岗位的一线职工。</p>",
    "<p><b>小品《一次违章的代价》</b></p><p>一次图省事的违章操作，差点酿成大祸。</p>",
    "<p><b>三句半《安全三字经》</b></p><p>诙谐幽默地讲述用电安全常识。</p>",
    "<p><b>诗朗诵《生命至上》</b></p><p>致敬应急救援战线上的逆行者。</p>",
    "<p><b>舞蹈《守护》</b></p><p>以舞蹈展现高处作业“系好安全带”的故事。</p>",
    "<p><b>相声《安全帽的故事》</b></p><p>一顶安全帽的自述：我为什么必须戴在头上。</p>",
};

// One TP_XM row plus a student row under the same number, carrying the item's text.
struct VoteItem
{
    const char *kind;    // TP_LX
    const char *options; // TP_SZ
    const char *scoring; // JF_FS
    int maxChoices;      // XXS
    bool limitChoices;   // XXIS
    const char *text;    // RICH_MEMO (rich text) and the student row of the item
};

// Four items; only the last limits choices (XXIS 1) and allows two (XXS 2).
const VoteItem kVoteItems[] = {
    {"投票表决", "A.赞成,B.反对,C.弃权", "总分", 1, false,
     "红星安全队的情景剧《隐患就在身边》是否评为“最佳创意节目”？"},
    {"投票表决", "A.赞成,B.反对,C.弃权", "总分", 1, false,
     "蓝天卫士队的快板《安全生产记心间》是否评为“最佳表演节目”？"},
    {"投票表决", "A.赞成,B.反对,C.弃权", "平均分", 1, false,
     "是否同意将“班前五分钟安全讲话”推广到所有参赛单位？"},
    {"差额投票", "A.红星安全队,B.蓝天卫士队,C.绿洲先锋队,D.金盾守护队,弃权", "总分", 2, true,
     "评选“最具人气代表队”（每人最多选两项）。"},
};

// Options of the audience keypads (TP_SZ rows).
const char *const kVoteSettings[] = {"A.非常满意", "B.满意", "C.一般", "D.不满意"};

// One jp row; id and bh are both the prize's position, and winners goes to sl.
struct Prize
{
    const char *award;
    int winners;
    const char *prize;
};

const Prize kPrizes[] = {
    {"一等奖", 1, "奖杯一座、荣誉证书及奖金3000元"},
    {"二等奖", 2, "奖牌、荣誉证书及奖金2000元"},
    {"三等奖", 3, "奖牌、荣誉证书及奖金1000元"},
    {"优秀奖", 2, "荣誉证书及纪念品一份"},
};

// One gz_read rules page; inMenu decides the JMGL entry's ynuse, so the second page is created but
// left out of the menu.
struct RulesPage
{
    const char *title;
    bool inMenu;
    const char *html;
};

const RulesPage kRulesPages[] = {
    {"比赛规则", true,
     "<h1 align=\"center\">2026年安全生产知识竞赛 比赛规则</h1>"
     "<ol>"
     "<li><b>必答题</b>：各代表队按编号顺序依次选题作答，每题10分，答题时间30秒，答错不扣分。</li>"
     "<li><b>抢答题</b>：主持人读完题目并宣布“开始”后方可抢答，提前抢答视为违规；每题10分，答错扣10分。</li>"
     "<li><b>选组答题</b>：各代表队选择一个题组（消防安全、用电安全、应急救护），每题20分。</li>"
     "<li><b>风险题</b>：自选10分、20分或30分题，答对加分，答错扣除相应分值。</li>"
     "<li><b>快答题</b>：每组四道判断题，每题5分，限时10秒。</li>"
     "<li><b>共答题</b>：全体代表队同时用答题器作答，每题10分。</li>"
     "<li><b>才艺展示</b>：由五位评委现场打分，去掉一个最高分和一个最低分后取平均分。</li>"
     "<li><b>观众表决</b>：现场观众使用表决器投票。</li>"
     "</ol>"
     "<p>比赛最终成绩按各环节得分之和排名，得分相同时加赛一道抢答题决出名次。</p>"},
    {"安全须知", false,
     "<h1 align=\"center\">会场安全须知</h1>"
     "<p>请熟悉会场的<font color=\"#008000\"><b>安全出口</b></font>位置，遇紧急情况听从工作人员指挥，有序疏散。</p>"
     "<p>会场内禁止吸烟，请将手机调至静音。</p>"},
};
// clang-format on

// Pages between rounds besides the rules: an intermission movie, a video
// and the lecture's slides (the files the program folder ships).
struct MediaPage
{
    // The kind texts are the launcher's page kind names (PageKind), stored in gz_read.lx.
    const char *title;
    const char *kind;
    const char *file;
};
const MediaPage kMediaPages[] = {
    {"中途休息", "Flash", "Res\\flash\\中途休息.swf"},
    {"宣传片", "视频", "Res\\Video\\中途休息.MPG"},
    {"安全知识讲座", "PPT", "Res\\ppt\\安全知识讲座.pdf"},
};

// The main-menu entry of the sub-menu of further functions.
const char *const kSubMenu = "功能菜单";

// A portrait for team `index`: a head and shoulders in the team's colour on
// a light studio backdrop (no text: it is drawn without a display).
QImage portrait(int index)
{
    // Portraits are 240×320; the shoulders ellipse reaches below the bottom edge (215 + 190 > 320)
    // and is cut off there.
    QImage image(240, 320, QImage::Format_RGB32);
    // The hue steps 47 degrees per team: teams 1..8 get 47, 94, 141, 188, 235, 282, 329 and 16,
    // all different.
    const QColor team = QColor::fromHsv((index * 47) % 360, 150, 190);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient backdrop(0, 0, 0, 320);
    backdrop.setColorAt(0, QColor(236, 240, 248));
    backdrop.setColorAt(1, QColor(188, 198, 218));
    p.fillRect(image.rect(), backdrop);
    QRadialGradient glow(120, 120, 150);
    glow.setColorAt(0, QColor(255, 255, 255, 180));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(image.rect(), glow);
    p.setPen(Qt::NoPen);
    p.setBrush(team.darker(115));
    // Shapes are painted back to front (shoulders, collar, neck, face, hair), so each later shape
    // covers the earlier one where they overlap.
    p.drawEllipse(QRectF(30, 215, 180, 190)); // shoulders
    p.setBrush(QColor(255, 255, 255));
    p.drawPolygon(QPolygonF({QPointF(100, 218), QPointF(140, 218), QPointF(120, 262)})); // collar
    p.setBrush(QColor(238, 200, 170));
    p.drawRoundedRect(QRectF(104, 178, 32, 40), 10, 10); // neck
    p.drawEllipse(QRectF(78, 88, 84, 104));              // face
    p.setBrush(QColor(50, 40, 36));
    // Qt angles are in sixteenths of a degree, so a start of 0 and a span of 180*16 fill the upper
    // half of the ellipse.
    p.drawChord(QRectF(74, 80, 92, 80), 0, 180 * 16); // hair
    p.end();
    return image;
}

// If the requested format cannot be written, the portrait is redrawn and written as PNG instead;
// if that also fails, the result is empty.
QByteArray encodedPortrait(int index, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!portrait(index).save(&buffer, format)) {
        bytes.clear();
        // Clearing the array does not move the buffer's position, so the seek makes the PNG start
        // at byte 0.
        buffer.seek(0);
        portrait(index).save(&buffer, "PNG");
    }
    return bytes;
}

// Runs statements on one connection and, when given an error string, leaves in it the message and
// SQL of the statement that failed.
class Writer
{
public:
    Writer(QSqlDatabase db, QString *error)
        : m_db(db)
        , m_error(error)
    {
    }
    // Values are bound by position, the i-th value to the i-th '?'; both a failed prepare and a
    // failed exec record the error and return false.
    bool exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(m_db);
        if (!q.prepare(sql)) {
            fail(q, sql);
            return false;
        }
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        if (!q.exec()) {
            fail(q, sql);
            return false;
        }
        return true;
    }
    // Returns -1 when the query fails, so callers can tell an unreadable table from an empty one.
    // The table name is pasted into the SQL rather than bound.
    int count(const QString &table)
    {
        QSqlQuery q(m_db);
        if (q.exec(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)) && q.next())
            return q.value(0).toInt();
        return -1;
    }

private:
    // Each failure overwrites the message, and since callers stop at the first failure it
    // describes that one.
    void fail(const QSqlQuery &q, const QString &sql)
    {
        if (m_error)
            *m_error = q.lastError().text() + QStringLiteral(" [") + sql + QLatin1Char(']');
    }
    QSqlDatabase m_db;
    QString *m_error;
};

// Number of options a question shows: its lines that start with "A." … "F.".
int optionCount(const QString &text)
{
    // For example, "…\nA. 110\nB. 119\nC. 120\nD. 122" counts 4. A leading blank is allowed
    // because each line is trimmed, while a true-or-false text without lettered lines counts 0.
    int n = 0;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (t.size() >= 2 && t[0] >= QLatin1Char('A') && t[0] <= QLatin1Char('F') && t[1] == QLatin1Char('.'))
            ++n;
    }
    return n;
}

bool insertContest(Writer &w)
{
    // txno follows kRounds order starting at 1, and questions refer to their round by name, not by
    // txno.
    int txno = 0;
    for (const Round &r : kRounds) {
        if (!w.exec(QStringLiteral(
                        "INSERT INTO sttx (txno, sttx, dtsj, fz, lb, ppt, jfb, xs, RD) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '')"),
                    {++txno, u(r.name), u(r.answerTime), r.points, r.category, u(r.presentation), r.ratio, u(r.disappear)}))
            return false;
    }

    // Plain questions always have haveselect 0, tss '0' and no file.
    const QString insertQuestion = QStringLiteral("INSERT INTO question (tx, stno, xz, type, question, answer, \"select\", "
                                                  "haveselect, tss, wenjian) VALUES (?, ?, ?, ?, ?, ?, ?, 0, '0', '')");
    QString round;
    int stno = 0;
    // The counter restarts whenever the round name changes, so each round's entries must stay
    // adjacent in kQuestions: the first round's twelve questions get stno 1..12, and the next
    // round starts again at 1.
    for (const Question &q : kQuestions) {
        if (round != u(q.round)) {
            round = u(q.round);
            stno = 0;
        }
        const QString text = u(q.text);
        const int options = optionCount(text);
        // With no lettered options, a null string is bound for "select" instead of "0".
        if (!w.exec(insertQuestion,
                    {round, ++stno, q.group, u(q.type), text, u(q.answer), options > 0 ? QString::number(options) : QString()}))
            return false;
    }
    for (const MediaQuestion &m : kMediaQuestions) {
        const QString text = u(m.text);
        const int options = optionCount(text);
        // The stno subquery sees the plain questions inserted above: the first round has 12, so
        // its three media questions get 13, 14 and 15.
        if (!w.exec(QStringLiteral("INSERT INTO question (tx, stno, xz, type, question, answer, \"select\", haveselect, tss, "
                                   "wenjian) VALUES (?, (SELECT COALESCE(MAX(stno), 0) + 1 FROM question WHERE tx = ?), 0, ?, "
                                   "?, ?, ?, 0, ?, ?)"),
                    {u(m.round), u(m.round), u(m.type), text, u(m.answer), options > 0 ? QString::number(options) : QString(),
                     u(m.kind), u(m.file)}))
            return false;
    }
    // The title page binds null strings for type, answer and "select", and stno 9999 places it far
    // beyond the numbered questions.
    if (!w.exec(insertQuestion, {u(kTitleRound), 9999, 0, QString(), u(kTitleText), QString(), QString()}))
        return false;

    int number = 0;
    for (const Team &t : kTeams) {
        ++number;
        // Portraits as JPEG, one as a bitmap (Pic_LX 1 and 2).
        const bool bitmap = number == 5;
        // ID is the buzzer's hardware ID, 10 + number: team 3 gets 13, while groupno stays 3.
        if (!w.exec(QStringLiteral("INSERT INTO groupname (ID, groupno, groupname, jbscore, FenShu, MC, JIESHAO, Pic, Pic_LX) "
                                   "VALUES (?, ?, ?, 0, 0, 0, ?, ?, ?)"),
                    {kTeamHandsetBase + number, number, u(t.name), u(t.introduction),
                     encodedPortrait(number, bitmap ? "BMP" : "JPG"), bitmap ? 2 : 1}))
            return false;
    }

    number = 0;
    for (const Judge &j : kJudges) {
        ++number;
        // comID is text, "100" plus the number ("101" for judge 1); each judge gets both the
        // portrait bytes and the path of the file written by writeDemoJudgePortraits.
        if (!w.exec(QStringLiteral("INSERT INTO PingWei (BH, name, JIESHAO, comID, Jfxs, Fen, DaFenXS, Pic, Pic_LX, ZHAOPIAN) "
                                   "VALUES (?, ?, ?, ?, 1, 0, '', ?, 1, ?)"),
                    {number, u(j.name), u(j.introduction), QString::number(100 + number), demoJudgePortrait(number),
                     demoJudgePortraitFile(number)}))
            return false;
    }

    number = 0;
    for (const char *name : kAudience) {
        ++number;
        // ComID is the member's number as text, the same as bh.
        if (!w.exec(QStringLiteral("INSERT INTO gz (bh, name, sf, ComID, TP) VALUES (?, ?, '', ?, '')"),
                    {number, u(name), QString::number(number)}))
            return false;
    }

    number = 0;
    for (const char *performance : kPerformances) {
        ++number;
        // The performance text is bound as UTF-8 bytes, and PFDX is the group number as text,
        // matching BH.
        if (!w.exec(QStringLiteral("INSERT INTO PF_XM (BH, TX, PFDX, RICH_MEMO) VALUES (?, ?, ?, ?)"),
                    {number, u("才艺展示"), QString::number(number), QString::fromUtf8(performance).toUtf8()}))
            return false;
    }

    number = 0;
    for (const VoteItem &v : kVoteItems) {
        ++number;
        // The item text is wrapped in a paragraph for RICH_MEMO, while the student row below keeps
        // the plain text.
        const QByteArray memo = (QStringLiteral("<p>") + u(v.text) + QStringLiteral("</p>")).toUtf8();
        // The second insert runs only after the first succeeds, and either failure ends the whole
        // install.
        if (!w.exec(
                QStringLiteral("INSERT INTO TP_XM (BH, TX, PFDX, TP_LX, TP_SZ, DF_LB, JF_FS, MAX_S, Min_S, XXIS, XXS, RICH_MEMO) "
                               "VALUES (?, ?, ?, ?, ?, '', ?, 1, 1, ?, ?, ?)"),
                {number, u("观众表决"), QString::number(number), u(v.kind), u(v.options), u(v.scoring), v.limitChoices ? 1 : 0,
                 v.maxChoices, memo})
            || !w.exec(QStringLiteral("INSERT INTO student (bh, JIESHAO) VALUES (?, ?)"), {number, u(v.text)}))
            return false;
    }

    number = 0;
    // Keypad options get xh 1..4 in table order.
    for (const char *option : kVoteSettings)
        if (!w.exec(QStringLiteral("INSERT INTO TP_SZ (xh, LR) VALUES (?, ?)"), {++number, u(option)}))
            return false;

    number = 0;
    for (const Prize &p : kPrizes) {
        ++number;
        if (!w.exec(QStringLiteral("INSERT INTO jp (id, bh, jx, sl, jp) VALUES (?, ?, ?, ?, ?)"),
                    {number, number, u(p.award), p.winners, u(p.prize)}))
            return false;
    }

    // Rules pages store their HTML as UTF-8 bytes in gz, with kind "图文" (Rules) and a fixed text
    // area of 993×521 at 140, 16.
    for (const RulesPage &page : kRulesPages) {
        // Text area and background as the back office offers for a new page.
        if (!w.exec(QStringLiteral(
                        "INSERT INTO gz_read (show_title, gz, lx, show_file, show_bj, top_bj, left_bj, show_width, show_height) "
                        "VALUES (?, ?, ?, '', ?, 140, 16, 993, 521)"),
                    {u(page.title), QString::fromUtf8(page.html).toUtf8(), u("图文"), u("Res\\images\\竞赛规则.jpg")})
            || !w.exec(QStringLiteral("INSERT OR IGNORE INTO JMGL (mc, ynuse, lx, FZ_CD, bh) "
                                      "VALUES (?, ?, ?, ?, (SELECT COALESCE(MAX(bh), 0) + 1 FROM JMGL WHERE lx = ?))"),
                       {u(page.title), page.inMenu ? 1 : 0, u("菜单"), u("辅助菜单"), u("菜单")}))
            return false;
    }

    // Media pages have no text area, so all four geometry values are 0, and their menu entries are
    // always enabled.
    for (const MediaPage &page : kMediaPages) {
        if (!w.exec(QStringLiteral(
                        "INSERT INTO gz_read (show_title, lx, show_file, show_bj, top_bj, left_bj, show_width, show_height) "
                        "VALUES (?, ?, ?, '', 0, 0, 0, 0)"),
                    {u(page.title), u(page.kind), u(page.file)})
            || !w.exec(QStringLiteral("INSERT OR IGNORE INTO JMGL (mc, ynuse, lx, FZ_CD, bh) "
                                      "VALUES (?, 1, ?, ?, (SELECT COALESCE(MAX(bh), 0) + 1 FROM JMGL WHERE lx = ?))"),
                       {u(page.title), u("菜单"), u("辅助菜单"), u("菜单")}))
            return false;
    }
    // Added after the five page entries, so in an otherwise empty JMGL with none ignored its bh is
    // 6. Its FZ_CD is empty, unlike the pages, which belong to the sub-menu.
    if (!w.exec(QStringLiteral("INSERT OR IGNORE INTO JMGL (mc, ynuse, lx, FZ_CD, bh) "
                               "VALUES (?, 1, ?, '', (SELECT COALESCE(MAX(bh), 0) + 1 FROM JMGL WHERE lx = ?))"),
                {u(kSubMenu), u("菜单"), u("菜单")}))
        return false;

    // The score sheet starts with one final-score row per group, numbered one
    // past the rounds so that it sorts last.
    const int rounds = w.count(QStringLiteral("sttx"));
    // XS_BSXM is emptied first, so exactly one row per group remains, in groupno order, carrying
    // the FenShu inserted above (0).
    return w.exec(QStringLiteral("DELETE FROM XS_BSXM"))
        && w.exec(QStringLiteral("INSERT INTO XS_BSXM (bh1, name, bh2, bsxm, FS, JJF, lb) "
                                 "SELECT groupno, groupname, ?, ?, FenShu, 0, 0 FROM groupname ORDER BY groupno"),
                  {rounds + 1, u("最后得分")});
}

} // namespace

// Judge portraits are 300×380 JPEG at quality 88; the save result is not checked, so a failed save
// yields empty bytes.
QByteArray demoJudgePortrait(int number)
{
    // A head-and-shoulders silhouette on a soft backdrop, one hue per judge.
    QImage image(300, 380, QImage::Format_RGB32);
    // The hue is (number × 67 + 200) mod 360: judge 1 gets 267, judge 2 gets 334 and judge 3 gets
    // 41.
    const QColor hue = QColor::fromHsv((number * 67 + 200) % 360, 90, 150);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(0, 0, 0, image.height());
    back.setColorAt(0, hue.lighter(160));
    back.setColorAt(1, hue.darker(130));
    p.fillRect(image.rect(), back);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 48, 72));
    p.drawRoundedRect(QRectF(40, 250, 220, 180), 90, 90);
    p.setBrush(QColor(236, 200, 170));
    p.drawEllipse(QRectF(95, 95, 110, 130));
    p.setBrush(QColor(48, 36, 30));
    p.drawChord(QRectF(90, 85, 120, 100), 0, 180 * 16);
    p.setBrush(QColor(250, 250, 250));
    QPolygonF collar;
    collar << QPointF(125, 255) << QPointF(150, 300) << QPointF(175, 255);
    p.drawPolygon(collar);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 88);
    return bytes;
}

bool writeDemoJudgePortraits(const QString &root, QString *error)
{
    // One file per entry of kJudges, the same numbering used for ZHAOPIAN in the PingWei rows.
    for (int number = 1; number <= int(std::size(kJudges)); ++number) {
        // The stored path uses backslashes, and they are turned into forward slashes before it is
        // joined under root.
        const QString path
            = QDir(root).filePath(QString(demoJudgePortraitFile(number)).replace(QLatin1Char('\\'), QLatin1Char('/')));
        QDir().mkpath(QFileInfo(path).absolutePath());
        // The first failed write stops the loop, and files already written stay on disk.
        if (!writeWholeFile(path, demoJudgePortrait(number), error))
            return false;
    }
    return true;
}

bool installDemoContest(QSqlDatabase db, QString *error)
{
    Writer w(db, error);
    // Any of these three tables with rows, or one that cannot be counted, makes the install refuse
    // before anything is written.
    for (const char *table : {"sttx", "question", "groupname"}) {
        const int rows = w.count(QString::fromLatin1(table));
        if (rows != 0) {
            if (error)
                *error = rows < 0
                    ? QStringLiteral("cannot read table %1").arg(QLatin1String(table))
                    : QStringLiteral("the database already holds a contest (table %1 has rows)").arg(QLatin1String(table));
            return false;
        }
    }
    if (!db.transaction()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    // Writer has already put the failing statement's message into the error, so only the rollback
    // is left to do.
    if (!insertContest(w)) {
        db.rollback();
        return false;
    }
    // A failed commit is reported with the driver's error and followed by a rollback.
    if (!db.commit()) {
        if (error)
            *error = db.lastError().text();
        db.rollback();
        return false;
    }
    // Runs after the commit, outside the transaction, so if it fails the demo rows stay in the
    // database even though false is returned.
    return ContestDatabase::ensurePersonColumns(db, error);
}

} // namespace qs
