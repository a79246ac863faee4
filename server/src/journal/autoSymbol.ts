// Picks a journal symbol from the words of a line when the user left it on "Auto".

const RULES: Array<[string, RegExp]> = [
  ["✓", /\b(done|finished|shipped|completed|resolved)\b|完成|搞定|已解决|上线了/i],
  ["☐", /\b(todo|to-do|to do|need to|must|remember to)\b|待办|要做|记得|需要/i],
  ["🐞", /\b(fix|fixed|bug|error|crash|broken|fails?|regression)\b|修复|报错|崩溃|缺陷|错误/i],
  ["⚖️", /\b(decide|decided|decision|chose|choose|going with)\b|决定|决策|选定|采用/i],
  ["🧪", /\b(experiment|trial|tried|try|benchmark|ablation)\b|实验|尝试|试验/i],
  ["📄", /\b(paper|arxiv|preprint)\b|论文/i],
  ["💡", /\b(idea|maybe|what if)\b|想法|点子|灵感|或许/i],
];

export function autoSymbol(text: string): string {
  for (const [symbol, re] of RULES) if (re.test(text)) return symbol;
  return "·";
}
