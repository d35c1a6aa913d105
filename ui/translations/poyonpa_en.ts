<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Application</name>
    <message>
        <source> (recording stopped)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (recording)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Caption</name>
    <message>
        <source>%1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KeyNames</name>
    <message>
        <source>Up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Space</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NetworkTexts</name>
    <message>
        <source>network game left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the other player left the game</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the host already has a player</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>refused: network protocol %1 here, %2 at the host</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>refused: game version %1 here, %2 at the host</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>refused: rules %1 here, %2 at the host</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>refused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the two games went out of step at tick %1 (digest %2 here, %3 there)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a port (1 to 65535): %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no closing ] in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not an address: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no address to join</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot find %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot open UDP port %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the other player is gone: nothing heard for %1 s (the game ends at tick %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot find %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no answer from %1 in %2 s: probably the host&apos;s router lets no game in (its port is not forwarded), or nobody hosts there</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Players join at %1: the router opened the port over UPnP.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Players join at %1: the router opened the port over NAT-PMP.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Players join at %1, this machine&apos;s own address; a firewall may still stop them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>this machine</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nobody outside can join: no router answered. Forward UDP port %1 to %2 in your router by hand, or let your friend host.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Players then join at %1:%2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nobody outside can join: your router is behind another NAT. Forward UDP port %1 on both routers, or let your friend host.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nobody outside can join: the router answered but forwards nothing (its own address may be shared with other homes). Forward UDP port %1 to %2 in your router by hand, or let your friend host.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Players join at %1: the router opened the port over %2 and keeps it open until the game closes it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The router opened UDP port %1 over %2 but did not say the address the internet sees: players join at your home&apos;s public address, port %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nobody outside can join: no router was asked (port mapping is off). Forward UDP port %1 to %2 in your router by hand, or let your friend host.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nobody outside can join now: the router no longer renews the forward of UDP port %1 (%2). The game keeps asking; or forward the port to %3 in your router by hand.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nobody outside can join: your provider shares one address among many homes (carrier-grade NAT, 100.64.0.0/10). Let your friend host, or ask the provider for an address of your own.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no player joined</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Options</name>
    <message>
        <source>Play as usual and record the match&apos;s input into FILE, which poyonpa-sim replays.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Let --record replace an existing file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play the recording FILE back; the players&apos; keys do nothing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open the controls window (keys, pads, zoom) instead of the game.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Join the network game hosted at ADDRESS (a name, IPv4 or IPv6; [IPv6]:PORT).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show this help and end.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the version and end.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usage: poyonpa [OPTION]...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, a two-player arcade game.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Qt&apos;s own options, such as -style STYLE and -platform PLATFORM, are taken too.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Host a network game: wait for a player on UDP port PORT (%1 unless given).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In a network game, a key acts TICKS (0 to %1) ticks after its press; %2 unless given.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In a network game, run up to TICKS (0 to %1) ticks ahead of the other player&apos;s keys; %2 unless given.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open the network window first: host or join a game from it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Pause key pauses the game and resumes it; the controls window (--controls) chooses another key for it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A host asks no router to forward its port (by UPnP, then NAT-PMP).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A host asks this STUN server where the internet sees it (port %1 unless given).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown option: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unexpected argument: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--%1 needs a file name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--%1 needs %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--%1 takes no value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--%1 needs a number from 0 to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--record and --replay cannot go together</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--host and --join cannot go together</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--%1 goes with --host or --join</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--%1 goes with --host or --network</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--record-overwrite goes with --record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--replay and a network game cannot go together</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Recorder</name>
    <message>
        <source>%1 exists: give --record-overwrite to replace it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot record into %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>%1=%2 is not a key; using %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1=%2 is kept for the menus; using %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1=%2 is not first, second or none; using %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1=%2 is not 1, 2 or 3; using %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1=%2 is not system, japanese or english; using %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1=%2 is not yes or no; using %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1=%2 is not an address; using %3</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>poyonpa</name>
    <message>
        <source>cannot read the file; using the default controls</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file is UTF-16 text, and only UTF-8 is read; using the default controls</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>line %1 is not a setting and is skipped: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1=%2 is also given to %3; using %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1=%2 takes the default of %3, which uses %4 instead</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the folder %1 cannot be made</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>there is no permission to write %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>there is no permission to write in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 could not be written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>none</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>poyonpa::AboutBox</name>
    <message>
        <source>ﾊﾞｰｼﾞｮﾝ情報</source>
        <translation>Version Information</translation>
    </message>
    <message>
        <source>ぽよんぱ for Windows95,98</source>
        <translation>Poyonpa for Win95/98</translation>
    </message>
    <message>
        <source>ﾊﾞｰｼﾞｮﾝ&#x3000;%1</source>
        <extracomment>An ideographic space between the word and the number.</extracomment>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>このゲームはフリーソフトです。</source>
        <translation>This game is freeware.</translation>
    </message>
    <message>
        <source>ｼｽﾃﾑ情報(&amp;S)...</source>
        <translation>&amp;System Info...</translation>
    </message>
    <message>
        <source>現時点ではｼｽﾃﾑ情報を使用できません</source>
        <translation>System Info is not available at the moment.</translation>
    </message>
    <message>
        <source>ぽよんぱ</source>
        <translation>Poyonpa</translation>
    </message>
</context>
<context>
    <name>poyonpa::ControlsWindow</name>
    <message>
        <source>Language (from the game&apos;s next start)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>As written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The game&apos;s windows in Japanese, as the game was written; this window and the messages in the system&apos;s language.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Controls</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Player 1 (red)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Player 2 (blue)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>player %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Problems in the settings file (what is shown is used instead)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pad</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First pad</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Second pad</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No pad</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click a key&apos;s button, then press the key for it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Key test: keys the keyboard reports as held</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom (from the game&apos;s next start)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This key cannot be given to a player.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is kept for the game&apos;s menus.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is already %2&apos;s %3 key.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1× (too big for this screen)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Press the key for %1&apos;s %2 (Esc: keep %3).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Press another key (Esc: keep %1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is now %2&apos;s %3 key.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The controls could not be saved: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your choices are still in the window: press OK again once the file can be written, or Cancel to leave it as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(key %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(none)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause and resume the game</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 pauses the game.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Press the key that pauses the game (Esc: keep %1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 now pauses the game.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>window/zoom=%1 does not fit this screen; the game uses %2×</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>poyonpa::GameTexts</name>
    <message>
        <source>作者：ぽよんぱ工房（1999年）</source>
        <translation>Made by Poyonpa Workshop (1999)</translation>
    </message>
    <message>
        <source>ぽよんぱ’９９</source>
        <translation>Poyonpa ’99</translation>
    </message>
</context>
<context>
    <name>poyonpa::LevelDialog</name>
    <message>
        <source>レベル</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>コンピュータのレベル設定</source>
        <translation>The computer&apos;s level</translation>
    </message>
    <message>
        <source>弱すぎるー</source>
        <extracomment>How strong the computer plays, from weakest to strongest, as said to it.</extracomment>
        <translation>Too weak!</translation>
    </message>
    <message>
        <source>まあまあだね</source>
        <translation>So-so</translation>
    </message>
    <message>
        <source>おっ、やるな</source>
        <translation>You&apos;re good!</translation>
    </message>
</context>
<context>
    <name>poyonpa::MainWindow</name>
    <message>
        <source>の勝ち！</source>
        <extracomment>Shown beside the winner&apos;s enlarged face: &quot;(this face) wins!&quot;.</extracomment>
        <translation>wins!</translation>
    </message>
    <message>
        <source>ゲーム(&amp;F)</source>
        <translation>&amp;Game</translation>
    </message>
    <message>
        <source>再スタート(&amp;S)</source>
        <translation>&amp;Restart</translation>
    </message>
    <message>
        <source>終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>プレーヤー(&amp;P)</source>
        <translation>&amp;Player</translation>
    </message>
    <message>
        <source>１人用（対コンピュータ）(&amp;C)</source>
        <translation>One player (against the &amp;computer)</translation>
    </message>
    <message>
        <source>２人用(&amp;M)</source>
        <translation>&amp;Two players</translation>
    </message>
    <message>
        <source>コンピュータレベル設定</source>
        <translation>Computer level</translation>
    </message>
    <message>
        <source>ヘルプ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>バージョン情報(&amp;V)</source>
        <translation>&amp;Version information</translation>
    </message>
    <message>
        <source>ルール(&amp;R)</source>
        <translation>&amp;Rules</translation>
    </message>
    <message>
        <source>paused</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>poyonpa::NetworkLobby</name>
    <message>
        <source>Looking up %1...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Asking the router to open UDP port %1...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Asking the STUN server...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>poyonpa::NetworkPlay</name>
    <message>
        <source>%1 exists: give --record-overwrite to replace it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot write %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not during a network game</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>waiting for a player on UDP port %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>joining %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>network game</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>network game, %1 ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>network game over</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A report is in %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No report: cannot write %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>link interrupted, %1 s</source>
        <translation></translation>
    </message>
    <message>
        <source>you play red</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>you play blue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Host or join another game?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Host or join again...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>recording</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>waiting for a player at %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>poyonpa::NetworkWindow</name>
    <message>
        <source>%1 Network game</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UDP port (open it in your router):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(no network found)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Host</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Address[:port]:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Join</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> ticks of 10 ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input delay:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Host: wait for a player (you play red)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Join a host (you play blue)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Host and Join record the game to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(host to find out)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From the internet:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On this network, at:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>poyonpa::Replay</name>
    <message>
        <source>%1 (replay)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>replay ended after %1 ticks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>replay stopped: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>poyonpa::RulesWindow</name>
    <message>
        <source>基本ルール・・・・二人同時対戦ゲームです。お互いの体を加速しぶつけあいます。ぶつかるときは勢いの良いほうが相手にダメージをあたえます。また、反動で壁にぶつかってもダメージをうけます。パワーのなくなったほうが負けです。</source>
        <translation>The rules: two players play at once. Each speeds up a face and rams the other. In a crash the faster face hurts the other, and a bounce off a wall hurts too. Whoever runs out of power loses.</translation>
    </message>
    <message>
        <source>操作方法</source>
        <translation>Controls</translation>
    </message>
    <message>
        <source>プレーヤー１（最初左上にいる）・・・・上下左右＝W,S,A,D</source>
        <translation>Player 1 (starts top left): up, down, left, right = W, S, A, D</translation>
    </message>
    <message>
        <source>プレーヤー２（右下）・・・・・・・・・・・・・上下左右＝↑↓←→</source>
        <translation>Player 2 (bottom right): up, down, left, right = ↑↓←→</translation>
    </message>
    <message>
        <source>となります。W,S,A,Dとはキーボードの文字に対応しています。矢印はキーボードのカーソルキーをあらわします。</source>
        <translation>W, S, A, D are those letters on the keyboard; the arrows stand for the cursor keys.</translation>
    </message>
    <message>
        <source>（対コンピュータのときはプレーヤー１がコンピュータです）</source>
        <translation>(Against the computer, the computer is player 1.)</translation>
    </message>
    <message>
        <source>コツ・・・・操作の感覚をつかんだら、壁にあたらないようにうまく操作してください。</source>
        <translation>Tip: once you have the feel of the controls, steer clear of the walls.</translation>
    </message>
    <message>
        <source>ぽよんぱの説明</source>
        <translation>Poyonpa Rules</translation>
    </message>
    <message>
        <source>ぽよんぱの遊び方</source>
        <translation>How to play Poyonpa</translation>
    </message>
</context>
<context>
    <name>poyonpa::Zoom</name>
    <message>
        <source>zoom %1× does not fit the screen (%2 × %3 free); using %4×</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
