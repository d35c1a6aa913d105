<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>Application</name>
    <message>
        <source> (recording stopped)</source>
        <translation>（録画停止）</translation>
    </message>
    <message>
        <source> (recording)</source>
        <translation>（録画中）</translation>
    </message>
</context>
<context>
    <name>Caption</name>
    <message>
        <source>%1 (%2)</source>
        <translation>%1（%2）</translation>
    </message>
</context>
<context>
    <name>KeyNames</name>
    <message>
        <source>Up</source>
        <translation>↑</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>↓</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>←</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>→</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>スペース</translation>
    </message>
</context>
<context>
    <name>NetworkTexts</name>
    <message>
        <source>network game left</source>
        <translation>ネット対戦を抜けました</translation>
    </message>
    <message>
        <source>the other player left the game</source>
        <translation>相手が対戦を抜けました</translation>
    </message>
    <message>
        <source>the host already has a player</source>
        <translation>ホストにはもう相手がいます</translation>
    </message>
    <message>
        <source>refused: network protocol %1 here, %2 at the host</source>
        <translation>断られました：通信方式がこちらは %1、ホストは %2 です</translation>
    </message>
    <message>
        <source>refused: game version %1 here, %2 at the host</source>
        <translation>断られました：ゲームの版がこちらは %1、ホストは %2 です</translation>
    </message>
    <message>
        <source>refused: rules %1 here, %2 at the host</source>
        <translation>断られました：ルールがこちらは %1、ホストは %2 です</translation>
    </message>
    <message>
        <source>refused</source>
        <translation>断られました</translation>
    </message>
    <message>
        <source>the two games went out of step at tick %1 (digest %2 here, %3 there)</source>
        <translation>二つのゲームがティック %1 で食い違いました（ダイジェスト こちら %2、相手 %3）</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>不明</translation>
    </message>
    <message>
        <source>not a port (1 to 65535): %1</source>
        <translation>ポート番号ではありません（1～65535）：%1</translation>
    </message>
    <message>
        <source>no closing ] in %1</source>
        <translation>%1 に閉じる ] がありません</translation>
    </message>
    <message>
        <source>not an address: %1</source>
        <translation>アドレスではありません：%1</translation>
    </message>
    <message>
        <source>no address to join</source>
        <translation>参加先のアドレスがありません</translation>
    </message>
    <message>
        <source>cannot find %1: %2</source>
        <translation>%1 が見つかりません：%2</translation>
    </message>
    <message>
        <source>cannot open UDP port %1: %2</source>
        <translation>UDP ポート %1 を開けません：%2</translation>
    </message>
    <message>
        <source>the other player is gone: nothing heard for %1 s (the game ends at tick %2)</source>
        <translation>相手がいなくなりました：%1 秒間応答がありません（対戦はティック %2 で終わります）</translation>
    </message>
    <message>
        <source>cannot find %1</source>
        <translation>%1 が見つかりません</translation>
    </message>
    <message>
        <source>no answer from %1 in %2 s: probably the host&apos;s router lets no game in (its port is not forwarded), or nobody hosts there</source>
        <translation>%1 から %2 秒間応答がありません。ホストのルーターがゲームを通していない（ポートが転送されていない）か、そこでホストしている人がいないようです</translation>
    </message>
    <message>
        <source>Players join at %1: the router opened the port over UPnP.</source>
        <translation>%1 で参加できます。ルーターが UPnP でポートを開けました。</translation>
    </message>
    <message>
        <source>Players join at %1: the router opened the port over NAT-PMP.</source>
        <translation>%1 で参加できます。ルーターが NAT-PMP でポートを開けました。</translation>
    </message>
    <message>
        <source>Players join at %1, this machine&apos;s own address; a firewall may still stop them.</source>
        <translation>%1（このマシン自身のアドレス）で参加できます。ただしファイアウォールが止めることがあります。</translation>
    </message>
    <message>
        <source>this machine</source>
        <translation>このマシン</translation>
    </message>
    <message>
        <source>Nobody outside can join: no router answered. Forward UDP port %1 to %2 in your router by hand, or let your friend host.</source>
        <translation>外からは誰も参加できません。ルーターが応答しませんでした。ルーターで UDP ポート %1 を %2 へ手動で転送するか、相手にホストしてもらってください。</translation>
    </message>
    <message>
        <source>Players then join at %1:%2.</source>
        <translation>転送すれば %1:%2 で参加できます。</translation>
    </message>
    <message>
        <source>Nobody outside can join: your router is behind another NAT. Forward UDP port %1 on both routers, or let your friend host.</source>
        <translation>外からは誰も参加できません。ルーターがもう一つの NAT の内側にあります。両方のルーターで UDP ポート %1 を転送するか、相手にホストしてもらってください。</translation>
    </message>
    <message>
        <source>Nobody outside can join: the router answered but forwards nothing (its own address may be shared with other homes). Forward UDP port %1 to %2 in your router by hand, or let your friend host.</source>
        <translation>外からは誰も参加できません。ルーターは応答しましたが、ポートを転送しません（ルーター自身のアドレスが他の家庭と共有されているのかもしれません）。ルーターで UDP ポート %1 を %2 へ手動で転送するか、相手にホストしてもらってください。</translation>
    </message>
    <message>
        <source>Players join at %1: the router opened the port over %2 and keeps it open until the game closes it.</source>
        <translation>%1 で参加できます。ルーターが %2 でポートを開けました。このルーターはゲームが閉じるまでポートを開けたままにします。</translation>
    </message>
    <message>
        <source>The router opened UDP port %1 over %2 but did not say the address the internet sees: players join at your home&apos;s public address, port %1.</source>
        <translation>ルーターが %2 で UDP ポート %1 を開けましたが、インターネットから見えるアドレスを教えてくれませんでした。この回線のグローバル IP アドレスのポート %1 で参加できます。</translation>
    </message>
    <message>
        <source>Nobody outside can join: no router was asked (port mapping is off). Forward UDP port %1 to %2 in your router by hand, or let your friend host.</source>
        <translation>外からは誰も参加できません。ルーターには問い合わせていません（ポートマッピングがオフです）。ルーターで UDP ポート %1 を %2 へ手動で転送するか、相手にホストしてもらってください。</translation>
    </message>
    <message>
        <source>Nobody outside can join now: the router no longer renews the forward of UDP port %1 (%2). The game keeps asking; or forward the port to %3 in your router by hand.</source>
        <translation>今は外からは誰も参加できません。ルーターが UDP ポート %1 の転送を更新しなくなりました（%2）。ゲームは問い合わせを続けます。ルーターでこのポートを %3 へ手動で転送することもできます。</translation>
    </message>
    <message>
        <source>Nobody outside can join: your provider shares one address among many homes (carrier-grade NAT, 100.64.0.0/10). Let your friend host, or ask the provider for an address of your own.</source>
        <translation>外からは誰も参加できません。プロバイダーが一つのアドレスを多くの家庭で共有しています（キャリアグレード NAT、100.64.0.0/10）。相手にホストしてもらうか、プロバイダーに専用のアドレスを頼んでください。</translation>
    </message>
    <message>
        <source>no player joined</source>
        <translation>参加するプレーヤーがいませんでした</translation>
    </message>
</context>
<context>
    <name>Options</name>
    <message>
        <source>Play as usual and record the match&apos;s input into FILE, which poyonpa-sim replays.</source>
        <translation>いつもどおり遊び、対戦の入力を FILE に録画します（poyonpa-sim で再生できます）。</translation>
    </message>
    <message>
        <source>Let --record replace an existing file.</source>
        <translation>--record で既にあるファイルを置き換えます。</translation>
    </message>
    <message>
        <source>Play the recording FILE back; the players&apos; keys do nothing.</source>
        <translation>録画 FILE を再生します。プレーヤーのキーは効きません。</translation>
    </message>
    <message>
        <source>Open the controls window (keys, pads, zoom) instead of the game.</source>
        <translation>ゲームのかわりに操作設定ウィンドウ（キー、パッド、拡大）を開きます。</translation>
    </message>
    <message>
        <source>Join the network game hosted at ADDRESS (a name, IPv4 or IPv6; [IPv6]:PORT).</source>
        <translation>ADDRESS（名前、IPv4 または IPv6。[IPv6]:PORT）がホストするネット対戦に参加します。</translation>
    </message>
    <message>
        <source>Show this help and end.</source>
        <translation>このヘルプを表示して終わります。</translation>
    </message>
    <message>
        <source>Show the version and end.</source>
        <translation>バージョンを表示して終わります。</translation>
    </message>
    <message>
        <source>Usage: poyonpa [OPTION]...</source>
        <translation>使い方: poyonpa [オプション]...</translation>
    </message>
    <message>
        <source>%1, a two-player arcade game.</source>
        <translation>%1、二人で遊ぶアーケードゲーム。</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>オプション:</translation>
    </message>
    <message>
        <source>Qt&apos;s own options, such as -style STYLE and -platform PLATFORM, are taken too.</source>
        <translation>-style STYLE や -platform PLATFORM など Qt 自身のオプションも使えます。</translation>
    </message>
    <message>
        <source>Host a network game: wait for a player on UDP port PORT (%1 unless given).</source>
        <translation>ネット対戦をホストします。UDP ポート PORT（指定がなければ %1）で相手を待ちます。</translation>
    </message>
    <message>
        <source>In a network game, a key acts TICKS (0 to %1) ticks after its press; %2 unless given.</source>
        <translation>ネット対戦で、キーは押してから TICKS（0～%1）ティック後に効きます。指定がなければ %2。</translation>
    </message>
    <message>
        <source>In a network game, run up to TICKS (0 to %1) ticks ahead of the other player&apos;s keys; %2 unless given.</source>
        <translation>ネット対戦で、相手のキーより最大 TICKS（0～%1）ティック先まで進めます。指定がなければ %2。</translation>
    </message>
    <message>
        <source>Open the network window first: host or join a game from it.</source>
        <translation>まずネット対戦の窓を開き、そこからホストになるか参加します。</translation>
    </message>
    <message>
        <source>The Pause key pauses the game and resumes it; the controls window (--controls) chooses another key for it.</source>
        <translation>Pause キーでゲームを一時停止・再開します。操作設定ウィンドウ（--controls）で別のキーにできます。</translation>
    </message>
    <message>
        <source>A host asks no router to forward its port (by UPnP, then NAT-PMP).</source>
        <translation>ホストはルーターにポートの転送を頼みません（UPnP、NAT-PMP）。</translation>
    </message>
    <message>
        <source>A host asks this STUN server where the internet sees it (port %1 unless given).</source>
        <translation>ホストはこの STUN サーバーに、インターネットから見た自分のアドレスを尋ねます（指定がなければポート %1）。</translation>
    </message>
    <message>
        <source>unknown option: %1</source>
        <translation>知らないオプションです: %1</translation>
    </message>
    <message>
        <source>unexpected argument: %1</source>
        <translation>余分な引数です: %1</translation>
    </message>
    <message>
        <source>--%1 needs a file name</source>
        <translation>--%1 にはファイル名が要ります</translation>
    </message>
    <message>
        <source>--%1 needs %2</source>
        <translation>--%1 には %2 が要ります</translation>
    </message>
    <message>
        <source>--%1 takes no value</source>
        <translation>--%1 は値をとりません</translation>
    </message>
    <message>
        <source>--%1 needs a number from 0 to %2</source>
        <translation>--%1 には 0 から %2 までの数が要ります</translation>
    </message>
    <message>
        <source>--record and --replay cannot go together</source>
        <translation>--record と --replay はいっしょに使えません</translation>
    </message>
    <message>
        <source>--host and --join cannot go together</source>
        <translation>--host と --join はいっしょに使えません</translation>
    </message>
    <message>
        <source>--%1 goes with --host or --join</source>
        <translation>--%1 は --host か --join と一緒に使います</translation>
    </message>
    <message>
        <source>--%1 goes with --host or --network</source>
        <translation>--%1 は --host か --network と一緒に指定してください</translation>
    </message>
    <message>
        <source>--record-overwrite goes with --record</source>
        <translation>--record-overwrite は --record といっしょに使います</translation>
    </message>
    <message>
        <source>--replay and a network game cannot go together</source>
        <translation>--replay とネット対戦はいっしょに使えません</translation>
    </message>
</context>
<context>
    <name>Recorder</name>
    <message>
        <source>%1 exists: give --record-overwrite to replace it</source>
        <translation>%1 はすでにあります。置き換えるには --record-overwrite を付けてください</translation>
    </message>
    <message>
        <source>cannot record into %1: %2</source>
        <translation>%1 に録画できません: %2</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>%1=%2 is not a key; using %3</source>
        <translation>%1=%2 はキーではありません。%3 を使います</translation>
    </message>
    <message>
        <source>%1=%2 is kept for the menus; using %3</source>
        <translation>%1=%2 はメニュー用です。%3 を使います</translation>
    </message>
    <message>
        <source>%1=%2 is not first, second or none; using %3</source>
        <translation>%1=%2 は first、second、none のどれでもありません。%3 を使います</translation>
    </message>
    <message>
        <source>%1=%2 is not 1, 2 or 3; using %3</source>
        <translation>%1=%2 は 1、2、3 のどれでもありません。%3 を使います</translation>
    </message>
    <message>
        <source>%1=%2 is not system, japanese or english; using %3</source>
        <translation>%1=%2 は system、japanese、english のどれでもありません。%3 を使います</translation>
    </message>
    <message>
        <source>%1=%2 is not yes or no; using %3</source>
        <translation>%1=%2 は yes でも no でもありません。%3 を使います</translation>
    </message>
    <message>
        <source>%1=%2 is not an address; using %3</source>
        <translation>%1=%2 はアドレスではありません。%3 を使います</translation>
    </message>
</context>
<context>
    <name>poyonpa</name>
    <message>
        <source>cannot read the file; using the default controls</source>
        <translation>ファイルを読めません。標準の操作を使います</translation>
    </message>
    <message>
        <source>the file is UTF-16 text, and only UTF-8 is read; using the default controls</source>
        <translation>ファイルは UTF-16 です。読めるのは UTF-8 だけなので、標準の操作を使います</translation>
    </message>
    <message>
        <source>line %1 is not a setting and is skipped: %2</source>
        <translation>%1 行目は設定ではないので飛ばします: %2</translation>
    </message>
    <message>
        <source>%1=%2 is also given to %3; using %4</source>
        <translation>%1=%2 は %3 にも使われています。%4 を使います</translation>
    </message>
    <message>
        <source>%1=%2 takes the default of %3, which uses %4 instead</source>
        <translation>%1=%2 は %3 の標準のキーなので、%3 は代わりに %4 を使います</translation>
    </message>
    <message>
        <source>%1 is a folder</source>
        <translation>%1 はフォルダです</translation>
    </message>
    <message>
        <source>the folder %1 cannot be made</source>
        <translation>フォルダ %1 を作れません</translation>
    </message>
    <message>
        <source>there is no permission to write %1</source>
        <translation>%1 に書き込む権限がありません</translation>
    </message>
    <message>
        <source>there is no permission to write in %1</source>
        <translation>%1 の中に書き込む権限がありません</translation>
    </message>
    <message>
        <source>%1 could not be written</source>
        <translation>%1 に書き込めませんでした</translation>
    </message>
    <message>
        <source>none</source>
        <translation>なし</translation>
    </message>
</context>
<context>
    <name>poyonpa::AboutBox</name>
    <message>
        <source>ﾊﾞｰｼﾞｮﾝ情報</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ぽよんぱ for Windows95,98</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ﾊﾞｰｼﾞｮﾝ&#x3000;%1</source>
        <extracomment>An ideographic space between the word and the number.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>このゲームはフリーソフトです。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ｼｽﾃﾑ情報(&amp;S)...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>現時点ではｼｽﾃﾑ情報を使用できません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ぽよんぱ</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>poyonpa::ControlsWindow</name>
    <message>
        <source>Language (from the game&apos;s next start)</source>
        <translation>言語（次にゲームを起動したときから）</translation>
    </message>
    <message>
        <source>As written</source>
        <translation>原作どおり</translation>
    </message>
    <message>
        <source>The game&apos;s windows in Japanese, as the game was written; this window and the messages in the system&apos;s language.</source>
        <translation>ゲームのウィンドウは原作どおり日本語、この画面とメッセージはシステムの言語になります。</translation>
    </message>
    <message>
        <source>%1 Controls</source>
        <translation>%1 操作設定</translation>
    </message>
    <message>
        <source>Player 1 (red)</source>
        <translation>プレーヤー１（赤）</translation>
    </message>
    <message>
        <source>Player 2 (blue)</source>
        <translation>プレーヤー２（青）</translation>
    </message>
    <message>
        <source>up</source>
        <translation>上</translation>
    </message>
    <message>
        <source>down</source>
        <translation>下</translation>
    </message>
    <message>
        <source>left</source>
        <translation>左</translation>
    </message>
    <message>
        <source>right</source>
        <translation>右</translation>
    </message>
    <message>
        <source>player %1</source>
        <translation>プレーヤー%1</translation>
    </message>
    <message>
        <source>Problems in the settings file (what is shown is used instead)</source>
        <translation>設定ファイルの問題（表示の値を代わりに使います）</translation>
    </message>
    <message>
        <source>Pad</source>
        <translation>パッド</translation>
    </message>
    <message>
        <source>First pad</source>
        <translation>１台目のパッド</translation>
    </message>
    <message>
        <source>Second pad</source>
        <translation>２台目のパッド</translation>
    </message>
    <message>
        <source>No pad</source>
        <translation>パッドなし</translation>
    </message>
    <message>
        <source>Click a key&apos;s button, then press the key for it.</source>
        <translation>キーのボタンを押してから、使うキーを押してください。</translation>
    </message>
    <message>
        <source>Key test: keys the keyboard reports as held</source>
        <translation>キーテスト: 押されているとキーボードが伝えるキー</translation>
    </message>
    <message>
        <source>Zoom (from the game&apos;s next start)</source>
        <translation>拡大（次にゲームを起動したときから）</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>標準に戻す</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>This key cannot be given to a player.</source>
        <translation>このキーはプレーヤーに割り当てられません。</translation>
    </message>
    <message>
        <source>%1 is kept for the game&apos;s menus.</source>
        <translation>%1 はゲームのメニュー用です。</translation>
    </message>
    <message>
        <source>%1 is already %2&apos;s %3 key.</source>
        <translation>%1 はすでに%2の%3キーです。</translation>
    </message>
    <message>
        <source>%1× (too big for this screen)</source>
        <translation>%1×（この画面には大きすぎます）</translation>
    </message>
    <message>
        <source>Press the key for %1&apos;s %2 (Esc: keep %3).</source>
        <translation>%1の%2キーを押してください（Esc: %3のまま）。</translation>
    </message>
    <message>
        <source>Nothing changed.</source>
        <translation>変更はありません。</translation>
    </message>
    <message>
        <source>Press another key (Esc: keep %1).</source>
        <translation>ほかのキーを押してください（Esc: %1のまま）。</translation>
    </message>
    <message>
        <source>%1 is now %2&apos;s %3 key.</source>
        <translation>%1 は%2の%3キーになりました。</translation>
    </message>
    <message>
        <source>The controls could not be saved: %1.</source>
        <translation>操作設定を保存できませんでした: %1。</translation>
    </message>
    <message>
        <source>Your choices are still in the window: press OK again once the file can be written, or Cancel to leave it as it is.</source>
        <translation>選んだ内容はこのウィンドウに残っています。ファイルに書けるようになったらもう一度 OK を、そのままにするならキャンセルを押してください。</translation>
    </message>
    <message>
        <source>(key %1)</source>
        <translation>（キー %1）</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>（なし）</translation>
    </message>
    <message>
        <source>Pause and resume the game</source>
        <translation>ゲームの一時停止・再開</translation>
    </message>
    <message>
        <source>%1 pauses the game.</source>
        <translation>%1 はゲームの一時停止キーです。</translation>
    </message>
    <message>
        <source>Press the key that pauses the game (Esc: keep %1).</source>
        <translation>一時停止に使うキーを押してください（Esc：%1 のまま）。</translation>
    </message>
    <message>
        <source>%1 now pauses the game.</source>
        <translation>%1 で一時停止するようになりました。</translation>
    </message>
    <message>
        <source>window/zoom=%1 does not fit this screen; the game uses %2×</source>
        <translation>window/zoom=%1 はこの画面に収まりません。ゲームは %2× を使います</translation>
    </message>
</context>
<context>
    <name>poyonpa::GameTexts</name>
    <message>
        <source>作者：ぽよんぱ工房（1999年）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ぽよんぱ’９９</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>poyonpa::LevelDialog</name>
    <message>
        <source>レベル</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>コンピュータのレベル設定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>弱すぎるー</source>
        <extracomment>How strong the computer plays, from weakest to strongest, as said to it.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>まあまあだね</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>おっ、やるな</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>poyonpa::MainWindow</name>
    <message>
        <source>の勝ち！</source>
        <extracomment>Shown beside the winner&apos;s enlarged face: &quot;(this face) wins!&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ゲーム(&amp;F)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>再スタート(&amp;S)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>終了(&amp;X)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>プレーヤー(&amp;P)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>１人用（対コンピュータ）(&amp;C)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>２人用(&amp;M)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>コンピュータレベル設定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ヘルプ(&amp;H)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>バージョン情報(&amp;V)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ルール(&amp;R)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>paused</source>
        <translation>一時停止中</translation>
    </message>
</context>
<context>
    <name>poyonpa::NetworkLobby</name>
    <message>
        <source>Looking up %1...</source>
        <translation>%1 を探しています...</translation>
    </message>
    <message>
        <source>Asking the router to open UDP port %1...</source>
        <translation>ルーターに UDP ポート %1 を開けるよう頼んでいます...</translation>
    </message>
    <message>
        <source>Asking the STUN server...</source>
        <translation>STUN サーバーに尋ねています...</translation>
    </message>
</context>
<context>
    <name>poyonpa::NetworkPlay</name>
    <message>
        <source>%1 exists: give --record-overwrite to replace it</source>
        <translation>%1 はすでにあります。置き換えるには --record-overwrite を付けてください</translation>
    </message>
    <message>
        <source>cannot write %1</source>
        <translation>%1 に書き込めません</translation>
    </message>
    <message>
        <source>not during a network game</source>
        <translation>ネット対戦中は使えません</translation>
    </message>
    <message>
        <source>waiting for a player on UDP port %1</source>
        <translation>UDP ポート %1 で相手を待っています</translation>
    </message>
    <message>
        <source>joining %1</source>
        <translation>%1 に参加しています</translation>
    </message>
    <message>
        <source>network game</source>
        <translation>ネット対戦</translation>
    </message>
    <message>
        <source>network game, %1 ms</source>
        <translation>ネット対戦、%1 ms</translation>
    </message>
    <message>
        <source>network game over</source>
        <translation>ネット対戦終了</translation>
    </message>
    <message>
        <source>A report is in %1.</source>
        <translation>報告を %1 に書きました。</translation>
    </message>
    <message>
        <source>No report: cannot write %1.</source>
        <translation>報告を書けません: %1。</translation>
    </message>
    <message>
        <source>link interrupted, %1 s</source>
        <translation>通信が途切れました（%1 秒）</translation>
    </message>
    <message>
        <source>you play red</source>
        <translation>あなたは赤</translation>
    </message>
    <message>
        <source>you play blue</source>
        <translation>あなたは青</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1、%2</translation>
    </message>
    <message>
        <source>Host or join another game?</source>
        <translation>もう一度ホストになるか参加しますか？</translation>
    </message>
    <message>
        <source>Host or join again...</source>
        <translation>もう一度ホスト／参加...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>recording</source>
        <translation>録画中</translation>
    </message>
    <message>
        <source>waiting for a player at %1</source>
        <translation>%1 でプレーヤーを待っています</translation>
    </message>
</context>
<context>
    <name>poyonpa::NetworkWindow</name>
    <message>
        <source>%1 Network game</source>
        <translation>%1 ネット対戦</translation>
    </message>
    <message>
        <source>UDP port (open it in your router):</source>
        <translation>UDP ポート（ルーターで開けてください）:</translation>
    </message>
    <message>
        <source>(no network found)</source>
        <translation>（ネットワークが見つかりません）</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>ホストになる</translation>
    </message>
    <message>
        <source>Address[:port]:</source>
        <translation>アドレス[:ポート]:</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>参加する</translation>
    </message>
    <message>
        <source> ticks of 10 ms</source>
        <translation> ティック（10 ms）</translation>
    </message>
    <message>
        <source>Input delay:</source>
        <translation>入力の遅れ:</translation>
    </message>
    <message>
        <source>Host: wait for a player (you play red)</source>
        <translation>ホスト：相手を待つ（あなたは赤）</translation>
    </message>
    <message>
        <source>Join a host (you play blue)</source>
        <translation>ホストに参加（あなたは青）</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Host and Join record the game to %1</source>
        <translation>ホストでも参加でも対戦を %1 に記録します</translation>
    </message>
    <message>
        <source>(host to find out)</source>
        <translation>（ホストすると分かります）</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>コピー</translation>
    </message>
    <message>
        <source>From the internet:</source>
        <translation>インターネットから：</translation>
    </message>
    <message>
        <source>On this network, at:</source>
        <translation>同じネットワークからは：</translation>
    </message>
</context>
<context>
    <name>poyonpa::Replay</name>
    <message>
        <source>%1 (replay)</source>
        <translation>%1（再生）</translation>
    </message>
    <message>
        <source>replay ended after %1 ticks</source>
        <translation>%1 ティックで再生終了</translation>
    </message>
    <message>
        <source>replay stopped: %1</source>
        <translation>再生中止：%1</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1（%2）</translation>
    </message>
</context>
<context>
    <name>poyonpa::RulesWindow</name>
    <message>
        <source>基本ルール・・・・二人同時対戦ゲームです。お互いの体を加速しぶつけあいます。ぶつかるときは勢いの良いほうが相手にダメージをあたえます。また、反動で壁にぶつかってもダメージをうけます。パワーのなくなったほうが負けです。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>操作方法</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>プレーヤー１（最初左上にいる）・・・・上下左右＝W,S,A,D</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>プレーヤー２（右下）・・・・・・・・・・・・・上下左右＝↑↓←→</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>となります。W,S,A,Dとはキーボードの文字に対応しています。矢印はキーボードのカーソルキーをあらわします。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（対コンピュータのときはプレーヤー１がコンピュータです）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>コツ・・・・操作の感覚をつかんだら、壁にあたらないようにうまく操作してください。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ぽよんぱの説明</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ぽよんぱの遊び方</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>poyonpa::Zoom</name>
    <message>
        <source>zoom %1× does not fit the screen (%2 × %3 free); using %4×</source>
        <translation>拡大 %1× は画面に収まりません（空き %2 × %3）。%4× を使います</translation>
    </message>
</context>
</TS>
