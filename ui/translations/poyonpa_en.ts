<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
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
</TS>
