<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>cli::CommandLine</name>
    <message>
        <source>%1 には値が必要です</source>
        <translation>%1 needs a value</translation>
    </message>
    <message>
        <source>文字の大きさ %1 はポイント数ではありません</source>
        <translation>the text size %1 is not a number of points</translation>
    </message>
    <message>
        <source>形式 %1 は %2 のどれでもありません</source>
        <translation>the format %1 is none of %2</translation>
    </message>
    <message>
        <source>、</source>
        <comment>between two words of a list</comment>
        <translation>, </translation>
    </message>
    <message>
        <source>、</source>
        <comment>before the last word of a list: and</comment>
        <translation> and </translation>
    </message>
    <message>
        <source>、</source>
        <comment>before the last word of a list of choices: or</comment>
        <translation> or </translation>
    </message>
    <message>
        <source>%1（既定、#RRGGBB）</source>
        <extracomment>The default format in --help, and what it writes.</extracomment>
        <translation>%1 (default, #RRGGBB)</translation>
    </message>
    <message>
        <source>不明なオプション %1</source>
        <translation>unknown option %1</translation>
    </message>
    <message>
        <source>--contrast と --pick は一緒に使えません</source>
        <translation>--contrast and --pick cannot be used together</translation>
    </message>
    <message>
        <source>%1 は %2 と一緒にだけ使えます</source>
        <translation>%1 goes only with %2</translation>
    </message>
    <message>
        <source>余分な引数 %1</source>
        <translation>unexpected argument %1</translation>
    </message>
    <message>
        <source>--contrast には文字色と背景色、二色の CSS、または - が必要です</source>
        <translation>--contrast needs a text and a background colour, the pair as CSS, or -</translation>
    </message>
    <message>
        <source>色をクリップボードに置けません</source>
        <translation>cannot put the colour on the clipboard</translation>
    </message>
    <message>
        <source>文字色 %1 を色として読めません（%2 文字目）</source>
        <extracomment>%1 is the colour as given, %2 where in it the reading stopped (1 for its first character).</extracomment>
        <translation>the text colour %1 is not a colour (at character %2)</translation>
    </message>
    <message>
        <source>背景色 %1 を色として読めません（%2 文字目）</source>
        <extracomment>%1 is the colour as given, %2 where in it the reading stopped (1 for its first character).</extracomment>
        <translation>the background colour %1 is not a colour (at character %2)</translation>
    </message>
    <message>
        <source>%1 行目: %2</source>
        <extracomment>%1 is the line&apos;s number on standard input, 1 for the first, %2 what is wrong with it.</extracomment>
        <translation>line %1: %2</translation>
    </message>
    <message>
        <source>見え方 %1 は protanopia、deuteranopia、tritanopia、achromatopsia、protanomaly:程度、deuteranomaly:程度、tritanomaly:程度（程度は 0 より大きく 1 まで）、all のどれでもありません</source>
        <translation>vision %1 is none of protanopia, deuteranopia, tritanopia, achromatopsia, protanomaly:SEVERITY, deuteranomaly:SEVERITY, tritanomaly:SEVERITY (SEVERITY above 0 and at most 1) and all</translation>
    </message>
    <message>
        <source>使い方: pigmora [オプション]
オプションがなければウィンドウを開きます。

  --contrast 文字色 背景色  二色のコントラストを、ウィンドウのコントラスト行と
                            同じ二行で書きます
  --contrast CSS            一つの引数の CSS の宣言か規則から、color を
                            文字色、background-color か background を
                            背景色として読みます
  --contrast -              文字色と背景色の組を標準入力から一行に一組ずつ読み、
                            結果を一組一行で書きます（空行と #comment の行は
                            飛ばし、組の後の # から行末までは注釈です）
    --size PT               文字の大きさ（ポイント、既定 12）
    --bold                  太字
    --json                  結果を JSON で書きます（一組一行）
    --fix                   提案メニューと同じく、AA、AAA、APCA に合格する
                            最も近い文字色と背景色も書きます（--vision では
                            すべての見え方の AA も。JSON では &quot;fix&quot;）
    --vision 見え方         色覚の異なる人の見え方で判定します:
                            protanopia（1型）、deuteranopia（2型）、
                            tritanopia（3型）、achromatopsia（1色覚）、
                            protanomaly:程度（1型3色覚）、
                            deuteranomaly:程度（2型3色覚）、
                            tritanomaly:程度（3型3色覚）、程度は 0 より
                            大きく 1 まで（例 deuteranomaly:0.6）、
                            all（メニューの七つ、3色覚は程度 0.5）。
                            見え方ごとに一行
  --pick                    スポイトだけを開き、取った画素の色を書きます
    --format 形式           %1
    --copy                  色をクリップボードにも置き、ほかのプログラムが
                            クリップボードを取るまで保ちます
    --pair                  文字の上をドラッグした範囲の文字色と背景色を
                            「文字色 背景色」の一行で書きます（推定なら
                            標準エラーにその理由）
    --json                  --pair の結果を、推定の印とともに JSON で書きます
  --help                    この説明を書きます
  --version                 版を書きます

色は CSS の書き方で: 777777、#777、rgb(119 119 119)、white、oklch(60% 0.1 250)。

終了ステータス:
  --contrast  0 AA に合格、1 不合格（--vision ではどれかの見え方で）、
              2 引数か行の誤り、または書き出せない
  --pick      0 色を取った、1 Esc で取らずに終えた、2 画面に届かないか
              読み取れない

例:
  pigmora --contrast 777777 white
  pigmora --contrast &apos;#333&apos; &apos;rgb(250 250 250)&apos; --size 18 --json
  pigmora --contrast &apos;.btn { color: #fff; background-color: #06c; }&apos; --fix
  printf &apos;777 white\n#000 #fff\n&apos; | pigmora --contrast -
  pigmora --contrast red black --vision all --json
  pigmora --contrast 777777 white --vision deuteranomaly:0.6
  pigmora --pick --format oklch --copy
  pigmora --pick --pair | pigmora --contrast -
</source>
        <extracomment>The whole of --help; %1 is the list of formats. Keep the options and the examples as they are; the columns may move.</extracomment>
        <translation>Usage: pigmora [OPTION...]
With no option, opens the window.

  --contrast TEXT BACKGROUND  print the contrast of the two colours in the two
                            lines of the window&apos;s contrast line
  --contrast CSS            read the pair from CSS declarations or a rule in one
                            argument: color is the text colour, background-color
                            or background the background
  --contrast -              read pairs TEXT BACKGROUND from standard input, one
                            a line, and print one result a line (blank lines
                            and #comment lines are skipped; after the pair, a #
                            starts a comment to the end of the line)
    --size PT               the text size in points (default 12)
    --bold                  bold text
    --json                  print the result as JSON (one object a line)
    --fix                   also print the nearest text and background colours
                            that pass AA, AAA and APCA, as the Fix menu proposes
                            them (with --vision, also AA for every vision; in
                            JSON, &quot;fix&quot;)
    --vision VISION         judge the pair as people with a colour vision
                            deficiency see it: protanopia, deuteranopia,
                            tritanopia, achromatopsia, protanomaly:SEVERITY,
                            deuteranomaly:SEVERITY, tritanomaly:SEVERITY
                            (SEVERITY above 0 and at most 1, for example
                            deuteranomaly:0.6), or all (the seven of the
                            menu, the anomalies at 0.5); one result a line
                            for each
  --pick                    open the dropper alone and print the picked pixel
    --format FORMAT         %1
    --copy                  also put the colour on the clipboard, and keep it
                            there until another program takes the clipboard
    --pair                  print the text and background colours of a
                            rectangle dragged over text, as TEXT BACKGROUND on
                            one line (why, on standard error, if an estimate)
    --json                  print the --pair result as JSON, with its marks
  --help                    print this help
  --version                 print the version

Colours are written as in CSS: 777777, #777, rgb(119 119 119), white,
oklch(60% 0.1 250).

Exit status:
  --contrast  0 the pair passes AA, 1 it fails (with --vision: for any of them),
              2 a bad argument or line, or the output cannot be written
  --pick      0 a colour was picked, 1 left with Esc, 2 the screen cannot be
              reached or read

Examples:
  pigmora --contrast 777777 white
  pigmora --contrast &apos;#333&apos; &apos;rgb(250 250 250)&apos; --size 18 --json
  pigmora --contrast &apos;.btn { color: #fff; background-color: #06c; }&apos; --fix
  printf &apos;777 white\n#000 #fff\n&apos; | pigmora --contrast -
  pigmora --contrast red black --vision all --json
  pigmora --contrast 777777 white --vision deuteranomaly:0.6
  pigmora --pick --format oklch --copy
  pigmora --pick --pair | pigmora --contrast -
</translation>
    </message>
    <message>
        <source>使い方: pigmora [--contrast 文字色 背景色|CSS|-
                 [--size PT] [--bold] [--json] [--fix] [--vision 見え方]]
        pigmora [--pick [--format %1] [--copy] [--pair [--json]]]
詳しくは pigmora --help
</source>
        <extracomment>%1 is the formats, as &quot;hex|rgb|hsl|oklch&quot;.</extracomment>
        <translation>Usage: pigmora [--contrast TEXT BACKGROUND|CSS|-
                 [--size PT] [--bold] [--json] [--fix] [--vision VISION]]
       pigmora [--pick [--format %1] [--copy] [--pair [--json]]]
See pigmora --help
</translation>
    </message>
    <message>
        <source>CSS %1 を読めません（%2 文字目）</source>
        <extracomment>%1 is the CSS as given, %2 where in it the reading stopped (1 for its first character).</extracomment>
        <translation>cannot read the CSS %1 (at character %2)</translation>
    </message>
    <message>
        <source>CSS %1 に背景色（background-color か background）がありません</source>
        <extracomment>%1 is the CSS as given.</extracomment>
        <translation>the CSS %1 sets no background colour (background-color or background)</translation>
    </message>
    <message>
        <source>CSS %1 に文字色（color）がありません</source>
        <translation>the CSS %1 sets no text colour (color)</translation>
    </message>
    <message>
        <source>標準入力を読めません: %1</source>
        <extracomment>%1 is the system&apos;s reason.</extracomment>
        <translation>cannot read standard input: %1</translation>
    </message>
    <message>
        <source>行が長すぎます（%1 バイトまで）</source>
        <extracomment>%1 is the longest line read, in bytes.</extracomment>
        <translation>the line is too long (at most %1 bytes)</translation>
    </message>
    <message>
        <source>文字色と背景色の二色が並んでいません: %1</source>
        <extracomment>%1 is the line, quoted.</extracomment>
        <translation>not a text colour and a background colour: %1</translation>
    </message>
    <message>
        <source>標準出力に書けません: %1</source>
        <extracomment>%1 is the system&apos;s reason, such as &quot;No space left on device&quot;.</extracomment>
        <translation>cannot write to standard output: %1</translation>
    </message>
    <message>
        <source>画面に届きません</source>
        <translation>the screen cannot be reached</translation>
    </message>
    <message>
        <source>画面との接続が切れました</source>
        <translation>the connection to the screen was lost</translation>
    </message>
    <message>
        <source>推定: %1</source>
        <translation>estimate: %1</translation>
    </message>
</context>
<context>
    <name>panel::ContrastLine</name>
    <message>
        <source>大きい文字</source>
        <translation>large text</translation>
    </message>
    <message>
        <source>通常の文字</source>
        <translation>body text</translation>
    </message>
    <message>
        <source>合格</source>
        <translation>pass</translation>
    </message>
    <message>
        <source>不合格</source>
        <translation>fail</translation>
    </message>
    <message>
        <source>コントラスト</source>
        <translation>Contrast</translation>
    </message>
    <message>
        <source>提案</source>
        <translation>Fix</translation>
    </message>
    <message>
        <source>合格する色の提案</source>
        <translation>Suggest colours that pass</translation>
    </message>
    <message>
        <source>文字色か背景色を、色相を保って明るさだけ変え、AA または AAA に合格する最も近い色にします。CSS としてコピーもできます。</source>
        <translation>Changes the text or background colour to the nearest one that passes AA or AAA, keeping its hue and changing only its lightness. Can also copy the pair as CSS.</translation>
    </message>
    <message>
        <source>コントラスト比 %1 対 1、AA %2、AAA %3</source>
        <extracomment>%1 is the ratio, %2 and %3 the words for pass or fail.</extracomment>
        <translation>Contrast ratio %1 to 1, AA %2, AAA %3</translation>
    </message>
    <message>
        <source>APCA コントラスト Lc %1、基準 %2 に%3、%4</source>
        <extracomment>%1 is Lc, %2 the level it is judged against, %3 the word for pass or fail, %4 the text size.</extracomment>
        <translation>APCA contrast Lc %1, %3 at level %2, %4</translation>
    </message>
    <message>
        <source>文字色</source>
        <translation>Text colour</translation>
    </message>
    <message>
        <source>背景色</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>%1 %2: 合格済み</source>
        <extracomment>%1 is the side (text or background colour), %2 the measure (AA, AAA or APCA).</extracomment>
        <translation>%1 %2: passes already</translation>
    </message>
    <message>
        <source>%1 %2: この色相では届きません</source>
        <extracomment>%1 is the side (text or background colour), %2 the measure (AA, AAA or APCA).</extracomment>
        <translation>%1 %2: out of reach at this hue</translation>
    </message>
    <message>
        <source>CSS としてコピー</source>
        <translation>Copy as CSS</translation>
    </message>
    <message>
        <source>文字色をコピー</source>
        <translation>Copy the text colour</translation>
    </message>
    <message>
        <source>背景色をコピー</source>
        <translation>Copy the background</translation>
    </message>
    <message>
        <source>コピーしました</source>
        <translation>Copied</translation>
    </message>
    <message>
        <source>%1 をコピーしました</source>
        <extracomment>What a screen reader says after a copy; %1 is the text copied.</extracomment>
        <translation>Copied %1</translation>
    </message>
    <message>
        <source>AA（すべての見え方）</source>
        <extracomment>The measure of the Fix entries that pass AA for normal vision and as people with each of the simulated colour vision deficiencies see the pair.</extracomment>
        <translation>AA (every vision)</translation>
    </message>
    <message>
        <source>見え方</source>
        <translation>Vision</translation>
    </message>
    <message>
        <source>通常</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>1型色覚</source>
        <translation>Protanopia</translation>
    </message>
    <message>
        <source>2型色覚</source>
        <translation>Deuteranopia</translation>
    </message>
    <message>
        <source>3型色覚</source>
        <translation>Tritanopia</translation>
    </message>
    <message>
        <source>1色覚</source>
        <translation>Achromatopsia</translation>
    </message>
    <message>
        <source>1型</source>
        <extracomment>The mark on the contrast line while the preview is simulated, as short as can be.</extracomment>
        <translation>Prot</translation>
    </message>
    <message>
        <source>2型</source>
        <translation>Deut</translation>
    </message>
    <message>
        <source>3型</source>
        <translation>Trit</translation>
    </message>
    <message>
        <source>%1: %2:1 AA %3 Lc %4</source>
        <extracomment>A vision&apos;s entry: %1 the vision, %2 the ratio, %3 the word for pass or fail, %4 Lc.</extracomment>
        <translation>%1: %2:1 AA %3 Lc %4</translation>
    </message>
    <message>
        <source>（最低）</source>
        <extracomment>Added to the entry of the vision that sees the pair with the least contrast.</extracomment>
        <translation> (lowest)</translation>
    </message>
    <message>
        <source>すべての見え方で AA に合格</source>
        <translation>AA is passed for every vision</translation>
    </message>
    <message>
        <source>AA に届かない見え方があります</source>
        <translation>AA is not passed for every vision</translation>
    </message>
    <message>
        <source>プレビューと数値は%1の見え方です</source>
        <extracomment>What the mark says to a screen reader and in its tool tip; %1 is the vision.</extracomment>
        <translation>Preview and figures as seen with: %1</translation>
    </message>
    <message>
        <source>%1の見え方で、%2</source>
        <extracomment>What a screen reader says of the figures while they are a viewer&apos;s; %1 is the vision, %2 the figures as said for normal vision.</extracomment>
        <translation>As seen with %1: %2</translation>
    </message>
    <message>
        <source>1色覚</source>
        <comment>mark</comment>
        <translation>Achr</translation>
    </message>
    <message>
        <source>1型3色覚 %1%</source>
        <extracomment>Protanomaly; %1 is its severity in per cent.</extracomment>
        <translation>Protanomaly %1%</translation>
    </message>
    <message>
        <source>2型3色覚 %1%</source>
        <extracomment>Deuteranomaly; %1 is its severity in per cent.</extracomment>
        <translation>Deuteranomaly %1%</translation>
    </message>
    <message>
        <source>3型3色覚 %1%</source>
        <extracomment>Tritanomaly; %1 is its severity in per cent.</extracomment>
        <translation>Tritanomaly %1%</translation>
    </message>
    <message>
        <source>1型 %1%</source>
        <extracomment>The mark for protanomaly; %1 is its severity in per cent.</extracomment>
        <translation>Prot %1%</translation>
    </message>
    <message>
        <source>2型 %1%</source>
        <translation>Deut %1%</translation>
    </message>
    <message>
        <source>3型 %1%</source>
        <translation>Trit %1%</translation>
    </message>
    <message>
        <source>Ctrl+Shift+V で CSS として貼り付けられます</source>
        <translation>Ctrl+Shift+V pastes it as CSS</translation>
    </message>
    <message>
        <source>Ctrl+Shift+V で貼れます</source>
        <extracomment>Shown on the contrast line after a code box refused a pasted CSS colour; as short as the line is wide.</extracomment>
        <translation>Ctrl+Shift+V takes it</translation>
    </message>
    <message>
        <source>推定</source>
        <translation>estimate</translation>
    </message>
    <message>
        <source>推定: %1</source>
        <translation>estimate: %1</translation>
    </message>
</context>
<context>
    <name>panel::Form1</name>
    <message>
        <source>背景色</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>赤</source>
        <translation>R</translation>
    </message>
    <message>
        <source>緑</source>
        <translation>G</translation>
    </message>
    <message>
        <source>青</source>
        <translation>B</translation>
    </message>
    <message>
        <source>Br：</source>
        <translation>Br:</translation>
    </message>
    <message>
        <source>Bg：</source>
        <translation>Bg:</translation>
    </message>
    <message>
        <source>Bb：</source>
        <translation>Bb:</translation>
    </message>
    <message>
        <source>文字色</source>
        <translation>Text colour</translation>
    </message>
    <message>
        <source>Fr：</source>
        <translation>Fr:</translation>
    </message>
    <message>
        <source>Fg：</source>
        <translation>Fg:</translation>
    </message>
    <message>
        <source>Fb：</source>
        <translation>Fb:</translation>
    </message>
    <message>
        <source>font-image</source>
        <translation>font-image</translation>
    </message>
    <message>
        <source>フォント</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>入力域</source>
        <translation>Input area</translation>
    </message>
    <message>
        <source>スポイト</source>
        <translation>Dropper</translation>
    </message>
    <message>
        <source>ImageView:</source>
        <translation>ImageView:</translation>
    </message>
    <message>
        <source>出力域</source>
        <translation>Output area</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>MEMO</source>
        <translation>MEMO</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Back color &apos;RED&apos;</source>
        <translation>Back color &apos;RED&apos;</translation>
    </message>
    <message>
        <source>Back color &apos;GREEN&apos;</source>
        <translation>Back color &apos;GREEN&apos;</translation>
    </message>
    <message>
        <source>Back color &apos;BLUE&apos;</source>
        <translation>Back color &apos;BLUE&apos;</translation>
    </message>
    <message>
        <source>Font color &apos;RED&apos;</source>
        <translation>Font color &apos;RED&apos;</translation>
    </message>
    <message>
        <source>Font color &apos;GREEN&apos;</source>
        <translation>Font color &apos;GREEN&apos;</translation>
    </message>
    <message>
        <source>Back color HEX mode</source>
        <translation>Back color HEX mode</translation>
    </message>
    <message>
        <source>Back RGB mode &apos;R&apos;</source>
        <translation>Back RGB mode &apos;R&apos;</translation>
    </message>
    <message>
        <source>Back RGB mode &apos;G&apos;</source>
        <translation>Back RGB mode &apos;G&apos;</translation>
    </message>
    <message>
        <source>Back RGB mode &apos;B&apos;</source>
        <translation>Back RGB mode &apos;B&apos;</translation>
    </message>
    <message>
        <source>Font RGB mode &apos;R&apos;</source>
        <translation>Font RGB mode &apos;R&apos;</translation>
    </message>
    <message>
        <source>Font RGB mode &apos;G&apos;</source>
        <translation>Font RGB mode &apos;G&apos;</translation>
    </message>
    <message>
        <source>Font RGB mode &apos;B&apos;</source>
        <translation>Font RGB mode &apos;B&apos;</translation>
    </message>
    <message>
        <source>Font color HEX mode</source>
        <translation>Font color HEX mode</translation>
    </message>
    <message>
        <source>文字の入力</source>
        <translation>Text input</translation>
    </message>
    <message>
        <source>文字の出力</source>
        <translation>Text output</translation>
    </message>
    <message>
        <source>ＭＳ ゴシック</source>
        <extracomment>The preview&apos;s design font, by the name its users know it by.</extracomment>
        <translation>MS Gothic</translation>
    </message>
    <message>
        <source>0～9,A～Fの文字以外は入力出来ません</source>
        <translation>Only the characters 0-9 and A-F can be entered</translation>
    </message>
    <message>
        <source>背景色 赤</source>
        <translation>Background red</translation>
    </message>
    <message>
        <source>背景色 緑</source>
        <translation>Background green</translation>
    </message>
    <message>
        <source>背景色 青</source>
        <translation>Background blue</translation>
    </message>
    <message>
        <source>背景色のコード</source>
        <translation>Background code</translation>
    </message>
    <message>
        <source>文字色 赤</source>
        <translation>Text colour red</translation>
    </message>
    <message>
        <source>文字色 緑</source>
        <translation>Text colour green</translation>
    </message>
    <message>
        <source>文字色 青</source>
        <translation>Text colour blue</translation>
    </message>
    <message>
        <source>文字色のコード</source>
        <translation>Text colour code</translation>
    </message>
    <message>
        <source>プレビューのフォント</source>
        <translation>Preview font</translation>
    </message>
    <message>
        <source>出力域（プレビュー）</source>
        <translation>Output area (preview)</translation>
    </message>
    <message>
        <source>コンパクトバーにする</source>
        <translation>Switch to the compact bar</translation>
    </message>
    <message>
        <source>バージョン情報</source>
        <translation>Version information</translation>
    </message>
    <message>
        <source>メモ</source>
        <translation>Memo</translation>
    </message>
    <message>
        <source>保存して閉じる</source>
        <translation>Save and close</translation>
    </message>
    <message>
        <source>背景色の名前</source>
        <translation>Background colour name</translation>
    </message>
    <message>
        <source>文字色の名前</source>
        <translation>Text colour name</translation>
    </message>
    <message>
        <source>背景色 赤の値</source>
        <translation>Background red value</translation>
    </message>
    <message>
        <source>背景色 緑の値</source>
        <translation>Background green value</translation>
    </message>
    <message>
        <source>背景色 青の値</source>
        <translation>Background blue value</translation>
    </message>
    <message>
        <source>文字色 赤の値</source>
        <translation>Text colour red value</translation>
    </message>
    <message>
        <source>文字色 緑の値</source>
        <translation>Text colour green value</translation>
    </message>
    <message>
        <source>文字色 青の値</source>
        <translation>Text colour blue value</translation>
    </message>
    <message>
        <source>プレビューのフォント名</source>
        <translation>Preview font name</translation>
    </message>
    <message>
        <source>色を貼り付け</source>
        <translation>Paste a colour</translation>
    </message>
    <message>
        <source>クリップボードに色がありません</source>
        <translation>The clipboard holds no colour</translation>
    </message>
    <message>
        <source>色として読めません: %1</source>
        <extracomment>%1 is the part of the pasted text that was not understood.</extracomment>
        <translation>Not a colour: %1</translation>
    </message>
    <message>
        <source>画面の色を背景色に取ります。右クリックで文字色にも取れます。</source>
        <translation>Takes a colour from the screen as the background. Right-click to take the text colour too.</translation>
    </message>
    <message>
        <source>スポイトで背景色を取る</source>
        <translation>Pick the background</translation>
    </message>
    <message>
        <source>スポイトで文字色を取る</source>
        <translation>Pick the text colour</translation>
    </message>
    <message>
        <source>色を元に戻す</source>
        <translation>Undo the colours</translation>
    </message>
    <message>
        <source>色をやり直す</source>
        <translation>Redo the colours</translation>
    </message>
    <message>
        <source>文字色と背景色を入れ替え</source>
        <translation>Swap text and background colours</translation>
    </message>
    <message>
        <source>キー操作</source>
        <translation>Keys</translation>
    </message>
    <message>
        <source>CSS の色・宣言・規則を貼り付け</source>
        <translation>Paste a CSS colour, declarations or rule</translation>
    </message>
    <message>
        <source>色を CSS としてコピー</source>
        <translation>Copy the colours as CSS</translation>
    </message>
    <message>
        <source>スポイト: 1 ピクセル動かす</source>
        <translation>Dropper: move by one pixel</translation>
    </message>
    <message>
        <source>矢印キー</source>
        <translation>Arrow keys</translation>
    </message>
    <message>
        <source>スポイト: その色を取る</source>
        <translation>Dropper: take that colour</translation>
    </message>
    <message>
        <source>スポイト: 取らずに戻る</source>
        <translation>Dropper: leave without taking</translation>
    </message>
    <message>
        <source>色の指定（color、background-color、background）がありません</source>
        <translation>No colour is set (color, background-color, background)</translation>
    </message>
    <message>
        <source>色を指定する規則が二つ以上あります。一つだけ貼り付けてください</source>
        <translation>More than one rule sets colours. Paste one rule only</translation>
    </message>
    <message>
        <source>クリップボードを持つプログラムが応答しません</source>
        <translation>The program that holds the clipboard does not answer</translation>
    </message>
</context>
<context>
    <name>settings::SaveMessages</name>
    <message>
        <source>%1 が通常のファイルではありません（フォルダ、名前付きパイプ、デバイス、リンク先のないリンクなど）。</source>
        <translation>%1 is not a regular file (it is a folder, a named pipe, a device, a broken link or the like).</translation>
    </message>
    <message>
        <source>ほかのプログラムが %1 を書き込み中です。</source>
        <translation>Another program is writing %1.</translation>
    </message>
    <message>
        <source>ディスクの空き容量が足りません。</source>
        <translation>There is not enough free space on the disk.</translation>
    </message>
    <message>
        <source>ディスクの使用量の上限に達しています。</source>
        <translation>The disk quota has been reached.</translation>
    </message>
    <message>
        <source>読み取り専用の場所なので書き込めません。</source>
        <translation>The place is read-only, so nothing can be written there.</translation>
    </message>
    <message>
        <source>書き込みが許可されていません。</source>
        <translation>Writing there is not permitted.</translation>
    </message>
    <message>
        <source>保存先のフォルダが見つかりません。</source>
        <translation>The folder to save in cannot be found.</translation>
    </message>
    <message>
        <source>ディスクの読み書き中にエラーが起きました。</source>
        <translation>An error occurred while reading or writing the disk.</translation>
    </message>
    <message>
        <source>システムエラーが起きました（%1）。</source>
        <translation>A system error occurred (%1).</translation>
    </message>
    <message>
        <source>設定を %1 に保存できませんでした。
%2</source>
        <translation>The settings could not be saved to %1.
%2</translation>
    </message>
</context>
<context>
    <name>tools::Form3</name>
    <message>
        <source>画面を読み取れません</source>
        <translation>The screen cannot be read</translation>
    </message>
    <message>
        <source>デスクトップがこのプログラムにスクリーンショットを許していません（スクリーンショットを許可するかの問いに「拒否」が選ばれました）。色はデスクトップの色の選択で取ります。

GNOME の設定の「アプリケーション」にある「スクリーンショット」のスイッチは Flatpak のアプリだけのもので、このプログラムの許可はそこにありません。許可し直すには、端末で次を実行してからもう一度スポイトを押し、出てくる問いに「許可」と答えてください:
gdbus call --session --dest org.freedesktop.impl.portal.PermissionStore --object-path /org/freedesktop/impl/portal/PermissionStore --method org.freedesktop.impl.portal.PermissionStore.DeletePermission screenshot screenshot &apos;&apos;</source>
        <translation>The desktop does not allow this program to take screenshots (“Deny” was chosen when it asked whether applications may take screenshots). The colour is taken with the desktop’s own colour picker instead.

The “Screenshots” switch of an app in GNOME’s Settings (Applications) is for Flatpak apps only; this program’s permission is not there. To allow it again, run the following in a terminal, press the dropper again and answer “Allow” to the question that appears:
gdbus call --session --dest org.freedesktop.impl.portal.PermissionStore --object-path /org/freedesktop/impl/portal/PermissionStore --method org.freedesktop.impl.portal.PermissionStore.DeletePermission screenshot screenshot &apos;&apos;</translation>
    </message>
</context>
<context>
    <name>tools::LoupeWindow</name>
    <message>
        <source>ルーペ</source>
        <translation>Magnifier</translation>
    </message>
</context>
<context>
    <name>tools::RegionFrame</name>
    <message>
        <source>範囲の枠</source>
        <translation>Frame of the rectangle</translation>
    </message>
</context>
<context>
    <name>tools::RegionPair</name>
    <message>
        <source>文字の芯の色が見つかりません（細すぎる文字か、文字がありません）</source>
        <translation>no glyph core colour found (text thinner than a pixel, or no text)</translation>
    </message>
    <message>
        <source>文字の色は縁のにじみの色かもしれません</source>
        <translation>the text colour may be a blended glyph edge</translation>
    </message>
    <message>
        <source>背景が一色ではありません</source>
        <translation>the background is not one colour</translation>
    </message>
    <message>
        <source>、</source>
        <extracomment>Between two reasons.</extracomment>
        <translation>; </translation>
    </message>
</context>
<context>
    <name>windows::Form2</name>
    <message>
        <source>メモ</source>
        <translation>Memo</translation>
    </message>
    <message>
        <source>保存して終了</source>
        <translation>Save and quit</translation>
    </message>
    <message>
        <source>メイン画面に戻る</source>
        <translation>Back to the main window</translation>
    </message>
</context>
<context>
    <name>windows::frmAbout</name>
    <message>
        <source>ﾊﾞｰｼﾞｮﾝ情報</source>
        <translation>Version information</translation>
    </message>
    <message>
        <source>配色を選び、読みやすさを確認。
無保証です。ご自由にどうぞ。</source>
        <translation>Picks colours, checks contrast.
No warranty. Use it freely.</translation>
    </message>
    <message>
        <source>%1のﾊﾞｰｼﾞｮﾝ情報</source>
        <extracomment>%1 is the application title.</extracomment>
        <translation>About %1</translation>
    </message>
</context>
</TS>
