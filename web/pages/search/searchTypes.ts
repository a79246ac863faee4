/** One entry of GET /api/search, in the server's order. */
export interface SearchHit {
  id: string;
  type: string;
  project: string;
  created: string;
  matchSource: string;
  score: number;
  title: string;
  conclusion: string;
}
