export function Toast({ notice }: { notice: string | null }) {
  if (notice === null) return null;
  return (
    <div className="sv-toast" role="status">
      {notice}
    </div>
  );
}
