<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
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
</TS>
