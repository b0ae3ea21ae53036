/*
 * Defines the JScript language as XML rule text and returns it from qsJScriptGrammar. The parser
 * section sets up the tokenizer (block comments, string quotes, hex prefix, keywords) and lists
 * the messages that err attributes name, such as err11 for a missing '}'. Rules call one another
 * by element name: program walks statements, an optional loop of statement, and any text left over
 * is reported with err3. A do-while writes a repeatstmt node and adds an inverse marker after its
 * condition. A C-style for needs its middle condition (err2), but either outer part may be empty.
 */
#include "script/grammar/common.h"
#include "script/grammar/qsgrammars.h"

// Grammar of JScript: statements anywhere, ";" optional, undeclared names allowed.
static const char kGrammar[] = R"QSG(<?xml version="1.0"?>
<language text="JScript">
  <parser>
    <commentblock1 text="/*,*/"/>
    <commentblock2 text=""/>
    <stringquotes text="&#34;"/>
    <hexsequence text="0x"/>
    <specstrchar text="1"/>
    <declarevars text="0"/>
    <keywords>
      <break/><case/><continue/><default/><delete/><do/><else/><except/><finally/>
      <for/><function/><import/><in/><is/><if/><new/><return/><switch/><try/><var/>
      <while/><with/>
    </keywords>
    <errors>
      <err1 text="Identifier expected"/>
      <err2 text="Expression expected"/>
      <err3 text="Statement expected"/>
      <err4 text="':' expected"/>
      <err5 text="';' expected"/>
      <err6 text="'.' expected"/>
      <err7 text="')' expected"/>
      <err8 text="']' expected"/>
      <err9 text="'=' expected"/>
      <err10 text="'{' expected"/>
      <err11 text="'}' expected"/>
      <err12 text="'(' expected"/>
      <err14 text="'WHILE' expected"/>
      <err17 text="'FINALLY' or 'EXCEPT' expected"/>
      <err18 text="'[' expected"/>
      <err19 text="'..' expected"/>
      <err20 text="'&#62;' expected"/>
    </errors>
  </parser>
  <types/>
  <empty/>
  <program trailing="err3">
    <statements/>
  </program>
  <statements node="compoundstmt">
    <optionalloop><statement/></optionalloop>
  </statements>
  <block>
    <char text="{"/>
    <statements/>
    <char text="}" err="err11"/>
  </block>
  <importstmt node="uses">
    <keyword text="import"/>
    <loop text=","><string add="file" err="err1"/></loop>
  </importstmt>
  <varstmt>
    <keyword text="var"/>
    <loop text=","><vardecl/></loop>
  </varstmt>
  <vardecl node="var">
    <ident add="ident"/>
    <optional><array/></optional>
    <optional><initvalue/></optional>
  </vardecl>
  <array node="array">
    <char text="["/>
    <loop text=","><arraydim err="err2"/></loop>
    <char text="]" err="err8"/>
  </array>
  <arraydim node="dim">
    <expression/>
  </arraydim>
  <initvalue node="init">
    <char text="="/>
    <expression err="err2"/>
  </initvalue>
)QSG" QS_EXPRESSION_RULES QS_C_FACTOR_RULES QS_C_OPERATOR_RULES R"QSG(  <designator node="dsgn">
    <optional><char text="&#38;" add="addr"/></optional>
    <ident add="node"/>
    <optionalloop>
      <switch>
        <sequence><char text="."/><keyword add="node"/></sequence>
        <sequence><char text="[" add="node"/><exprlist err="err2"/><char text="]" err="err8"/></sequence>
        <sequence><char text="("/><optional><exprlist/></optional><char text=")" err="err7"/></sequence>
      </switch>
    </optionalloop>
  </designator>
  <exprlist>
    <loop text=","><expression/></loop>
  </exprlist>
  <statement>
    <switch>
      <breakstmt/>
      <continuestmt/>
      <deletestmt/>
      <dowhilestmt/>
      <forstmt/>
      <functionstmt/>
      <ifstmt/>
      <importstmt/>
      <returnstmt/>
      <switchstmt/>
      <trystmt/>
      <varstmt/>
      <whilestmt/>
      <withstmt/>
      <assignstmt/>
      <callstmt/>
      <block/>
    </switch>
    <optional><char text=";"/></optional>
  </statement>
  <breakstmt>
    <keyword text="break" node="break"/>
  </breakstmt>
  <continuestmt>
    <keyword text="continue" node="continue"/>
  </continuestmt>
  <deletestmt node="delete">
    <keyword text="delete"/>
    <designator err="err2"/>
  </deletestmt>
)QSG" QS_ASSIGN_CALL_RULES R"QSG(  <returnstmt node="return">
    <keyword text="return"/>
    <optional><expression/></optional>
  </returnstmt>
  <ifstmt node="ifstmt">
    <keyword text="if"/>
    <char text="(" err="err12"/>
    <expression err="err2"/>
    <char text=")" err="err7"/>
    <statement node="thenstmt"/>
    <optional><keyword text="else"/><statement node="elsestmt"/></optional>
  </ifstmt>
  <switchstmt node="casestmt">
    <keyword text="switch"/>
    <char text="(" err="err12"/>
    <expression err="err2"/>
    <char text=")" err="err7"/>
    <char text="{" err="err10"/>
    <loop><caseselector/></loop>
    <optional><keyword text="default"/><char text=":" err="err4"/><statement/></optional>
    <char text="}" err="err11"/>
  </switchstmt>
  <caseselector node="caseselector">
    <keyword text="case"/>
    <setconstructor err="err2"/>
    <char text=":" err="err4"/>
    <statement/>
  </caseselector>
  <dowhilestmt node="repeatstmt">
    <keyword text="do"/>
    <statement/>
    <optional><char text=";"/></optional>
    <keyword text="while" err="err14"/>
    <char text="(" err="err12"/>
    <expression err="err2"/>
    <empty add="inverse"/>
    <char text=")" err="err7"/>
    <char text=";" err="err5"/>
  </dowhilestmt>
  <whilestmt node="whilestmt">
    <keyword text="while"/>
    <char text="(" err="err12"/>
    <expression err="err2"/>
    <char text=")" err="err7"/>
    <statement/>
  </whilestmt>
  <forstmt node="cppforstmt">
    <keyword text="for"/>
    <char text="(" err="err12"/>
    <forstmtitem/>
    <char text=";" err="err5"/>
    <expression err="err2"/>
    <char text=";" err="err5"/>
    <forstmtitem/>
    <char text=")" err="err7"/>
    <statement/>
  </forstmt>
  <forstmtitem>
    <switch><assignstmt/><callstmt/><varstmt/><empty node="empty"/></switch>
  </forstmtitem>
  <trystmt node="trystmt">
    <keyword text="try"/>
    <statement/>
    <switch err="err17">
      <sequence><keyword text="finally"/><statement node="finallystmt"/></sequence>
      <sequence><keyword text="except"/><statement node="exceptstmt"/></sequence>
    </switch>
  </trystmt>
  <functionstmt node="function">
    <functionheading/>
    <block/>
  </functionstmt>
  <functionheading>
    <keyword text="function"/>
    <ident add="name" err="err2"/>
    <formalparameters/>
  </functionheading>
  <formalparameters node="parameters">
    <char text="("/>
    <optionalloop text=","><formalparam/></optionalloop>
    <char text=")" err="err7"/>
  </formalparameters>
  <formalparam node="var">
    <optional><char text="&#38;" add="varparam"/></optional>
    <ident add="ident"/>
  </formalparam>
  <withstmt node="with">
    <keyword text="with"/>
    <char text="("/>
    <designator err="err2"/>
    <char text=")" err="err7"/>
    <statement/>
  </withstmt>
</language>
)QSG";

// Each call builds a new QString from the UTF-8 bytes of kGrammar. Adjacent literals join the
// raw-string pieces with the shared macro fragments into one array. The expression, factor and
// operator fragments sit between initvalue and designator, and the assignment and call fragment
// sits between deletestmt and returnstmt, all inside the language element.
QString qsJScriptGrammar() { return QString::fromUtf8(kGrammar); }
